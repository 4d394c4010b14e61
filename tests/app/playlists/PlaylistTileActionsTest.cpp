// What a playlist tile does: the size check, the default-playlist settings, the menu's items, and
// updates against a loopback server.
#include "app/playlists/PlaylistGridItem.h"
#include "app/playlists/PlaylistTileActions.h"
#include "app/playlists/PlaylistsModel.h"

#include "platform/text/RelativeTime.h"

#include "tests/app/playlists/PlaylistsFixture.h"

#include <future>

using namespace playliststest;

namespace {

// Puts the enabled groups first and the disabled ones after them: sized(10001, 50, 400) has 450
// groups, of which G0 to G49 are enabled. Only the configuration is filled in, so the result suits
// the size check but not opening.
M3U::Playlist sized(int channels, int enabledGroups, int disabledGroups)
{
    M3U::Playlist playlist;
    playlist.configuration.numOfChannels = channels;
    for (int i = 0; i < enabledGroups + disabledGroups; ++i)
        playlist.configuration.groups.append(M3U::Group{QStringLiteral("G%1").arg(i), i < enabledGroups});
    return playlist;
}

// The warning needs both limits passed: more than 10000 channels and more than 50 enabled groups.
// The rows sit on either side of each edge, so changing a "greater than" into "at least" fails the
// first or second row.
TEST(PlaylistTileSizeCheck, OnlyManyChannelsInManyEnabledGroupsAsksFirst)
{
    struct Case {
        int channels, enabled, disabled;
        bool warns;
    };
    const Case table[] = {
        {10000, 500, 0, false}, // the channel limit itself opens at once
        {10001, 50, 0, false},
        {10001, 51, 0, true},
        {10001, 50, 400, false}, // disabled groups never count
        {20000, 0, 0, false},
    };
    for (const Case& c : table)
        EXPECT_EQ(PlaylistTileActions::needsSizeWarning(sized(c.channels, c.enabled, c.disabled)), c.warns)
            << c.channels << " channels, " << c.enabled << " enabled, " << c.disabled << " disabled";
}

class PlaylistTileActionsTest : public PlaylistsFixture {
protected:
    void SetUp() override
    {
        // The base comes first because services() dereferences the manager, data source, provider
        // and token that it sets up.
        PlaylistsFixture::SetUp();
        model = std::make_unique<PlaylistsModel>(services());
        actions = std::make_unique<PlaylistTileActions>(*model, &host);
        // Stands in for the real opening: it notes the title, so tests can see both whether and
        // how often the action ran.
        actions->setAction([this](const M3U::Playlist& playlist) { opened << playlist.title; });
    }
    void TearDown() override
    {
        // The actions were built over the model, and the model over the fixture's services, so
        // they go in the reverse order of their making.
        actions.reset();
        model.reset();
        PlaylistsFixture::TearDown();
    }

    // Writes a submenu as its title with the children in brackets, for example "Update[Soft
    // Update,Force Update]", so one string list can check nested menus. It calls itself for the
    // children, so deeper nesting works as well.
    static QStringList titles(const QList<ui::MenuElement>& elements)
    {
        QStringList out;
        for (const auto& element : elements)
            out << (element.kind() == ui::MenuElement::Kind::Action ? element.action().title
                                                                     : element.menu().title + "[" + titles(element.menu().children).join(',') + "]");
        return out;
    }

    QWidget host;
    std::unique_ptr<PlaylistsModel> model;
    std::unique_ptr<PlaylistTileActions> actions;
    QStringList opened;
};

// The settings are checked right after open() returns, before the event loop has run, so they must
// be written at once while the action itself is put off. The default starts as a different
// address, which is what makes the first open count as a change of playlist.
TEST_F(PlaylistTileActionsTest, OpeningAnotherPlaylistResetsTheFiltersAndOpensATurnLater)
{
    const M3U::Playlist first = newPlaylist(QUrl(QStringLiteral("http://h/first.m3u")), false, QStringLiteral("First"));
    model->defaultChannelPlaylist.setValue(QUrl(QStringLiteral("http://h/other.m3u")));
    model->defaultChannelPlaylistCategoryFilter.setValue(QStringLiteral("News"));
    model->defaultChannelPlaylistFavoriteFilter.setValue(true);

    actions->open(first);
    EXPECT_TRUE(opened.isEmpty()) << "the action waits for a later turn";
    EXPECT_EQ(model->defaultChannelPlaylist.value(), first.url);
    EXPECT_EQ(model->defaultChannelPlaylistCategoryFilter.value(), std::nullopt);
    EXPECT_FALSE(model->defaultChannelPlaylistFavoriteFilter.value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QStringList{"First"});

    // The playlist opened last keeps the browser's filters.
    model->defaultChannelPlaylistCategoryFilter.setValue(QStringLiteral("Sport"));
    // By now the default is already this playlist's address, so the second open must leave both
    // filters as set here.
    model->defaultChannelPlaylistFavoriteFilter.setValue(true);
    actions->open(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 10000));
    EXPECT_EQ(model->defaultChannelPlaylistCategoryFilter.value(), QStringLiteral("Sport"));
    EXPECT_TRUE(model->defaultChannelPlaylistFavoriteFilter.value());
}

// The first submenu is the same in each case; the second varies. A file has no Update at all,
// whatever the other switches say. A web playlist has a plain Update, which developer mode turns
// into a submenu, and Force Update joins that submenu only when there is an ETag.
TEST_F(PlaylistTileActionsTest, MenuItemsFollowTheSourceDeveloperModeAndETag)
{
    struct Case {
        const char* url;
        bool developer;
        bool etag;
        QStringList second;
    };
    const Case table[] = {
        {"file:///home/u/list.m3u", false, false, {"Edit", "Rename", "Remove"}},
        {"file:///home/u/list.m3u", true, true, {"Edit", "Rename", "Remove"}},
        {"http://h/list.m3u", false, true, {"Update", "Edit", "Rename", "Remove"}},
        {"http://h/list.m3u", true, false, {"Update[Soft Update]", "Edit", "Rename", "Remove"}},
        {"http://h/list.m3u", true, true, {"Update[Soft Update,Force Update]", "Edit", "Rename", "Remove"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.url) + (c.developer ? " developer" : "") + (c.etag ? " etag" : ""));
        M3U::Playlist playlist = newPlaylist(QUrl(QString::fromUtf8(c.url)));
        if (c.etag)
            playlist.configuration.etag = QStringLiteral("v1");
        model->developerModeEnabled.setValue(c.developer);
        const ui::Menu menu = actions->menu(playlist, std::nullopt);
        // The lines below index both submenus, so a wrong count ends the test here.
        ASSERT_EQ(menu.children.size(), 2);
        EXPECT_EQ(titles(menu.children[0].menu().children), (QStringList{"Get Info", "Export as File"}));
        EXPECT_EQ(titles(menu.children[1].menu().children), c.second);
        EXPECT_TRUE(menu.children[1].menu().children.last().action().destructive);
    }
}

TEST_F(PlaylistTileActionsTest, MenuItemsWriteTheListStateInOneWrite)
{
    const M3U::Playlist playlist = newPlaylist(QUrl(QStringLiteral("http://h/list.m3u")));
    // Counts signals from the model rather than comparing states, since two writes could end in
    // the same state as one. The subject's setter raises the flag itself, so a single write can
    // carry both.
    QSignalSpy writes(model.get(), &PlaylistsModel::stateChanged);
    const ui::Menu menu = actions->menu(playlist, std::nullopt);
    const auto& second = menu.children[1].menu().children;
    // Counted from the end, because the items before Rename depend on the playlist's source: here
    // Update and Edit come first.
    second[second.size() - 2].action().handler(); // Rename
    EXPECT_EQ(writes.size(), 1);
    EXPECT_EQ(model->state().playlistInRenaming(), playlist);
    EXPECT_TRUE(model->state().showPlaylistRenamingAlert());
    second.last().action().handler(); // Remove
    EXPECT_EQ(writes.size(), 2);
    EXPECT_EQ(model->state().playlistConfirmDeletion(), playlist);
    EXPECT_TRUE(model->state().showPlaylistConfirmDeletionAlert());
}

TEST_F(PlaylistTileActionsTest, AnUnchangedSoftUpdateReadsJustNowAndAFailureAlerts)
{
    RecordedAlerts alerts;
    // Answers 304 only if the stored ETag comes back, quoted or bare; otherwise it sends the whole
    // playlist with 200.
    server.route("GET", "/same.m3u", [](const testsupport::LoopbackServer::Request& request) {
        return reply(request.header("If-None-Match") == "\"v1\"" || request.header("If-None-Match") == "v1" ? 304 : 200,
                     m3u({{"One", "http://s/one", "News"}}));
    });
    M3U::Playlist unchanged = newPlaylist(server.url("/same.m3u"));
    unchanged.configuration.etag = QStringLiteral("v1");
    unchanged.updated = clock->now().addDays(-3);
    unchanged = storePlaylist(unchanged, 1);
    // The model's date is set before the clock moves on, so it lags behind and the update has to
    // bring it forward for the signal below to come.
    model->setCurrentDate(clock->now());
    clock->advance(120);

    // The spy has to exist before the update starts, or a quick answer could signal unseen.
    QSignalSpy dates(model.get(), &PlaylistsModel::currentDateChanged);
    actions->softUpdate(unchanged);
    ASSERT_TRUE(dates.wait(10000));
    EXPECT_TRUE(alerts.titles.isEmpty()) << alerts.titles.join('|').toStdString();
    // The model's date ends one second past the update time, so the playlist's age is positive and
    // small rather than zero.
    EXPECT_EQ(model->currentDate(), clock->now().addSecs(1));
    ASSERT_EQ(server.requestCount("/same.m3u"), 1u);
    EXPECT_FALSE(server.requests("/same.m3u").front().header("If-None-Match").empty()) << "answered 304";
    // A 304 still stamps the playlist with the current time, replacing the date of three days ago.
    // The followed list learns of the write later, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dataSource->playlists()->first().updated == clock->now(); }, 10000));
    PlaylistGridItem tile;
    tile.configure({dataSource->playlists()->first(), model->currentDate()});
    EXPECT_EQ(tile.face().date, QStringLiteral("Just Now"));

    server.serve("/gone.m3u", reply(500, "broken"));
    // The count is 2 because it covers the whole list, and the unchanged playlist is still stored.
    const M3U::Playlist failing = storePlaylist(newPlaylist(server.url("/gone.m3u")), 2);
    actions->softUpdate(failing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.titles.isEmpty(); }, 10000));
    EXPECT_FALSE(alerts.titles.first().isEmpty());
    // RecordedAlerts writes a missing message as an empty string, so this accepts either.
    EXPECT_TRUE(alerts.messages.first().isEmpty()) << "the error's text is the title";
}

// Holds the server's answer back so that the first update is certainly still running while the
// others are tried. Should an assertion end the test early, destroying the promise also makes the
// future ready, and the handler is not left waiting.
TEST_F(PlaylistTileActionsTest, AnUpdateRunsOncePerIdAndTheSpinnerFollowsTheEqualRecordOnly)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.route("GET", "/slow.m3u", [released](const testsupport::LoopbackServer::Request&) {
        released.wait();
        return reply(200, m3u({{"One", "http://s/one", "News"}}));
    });
    const M3U::Playlist stored = storePlaylist(newPlaylist(server.url("/slow.m3u")), 1);
    actions->softUpdate(stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->isUpdating(stored); }, 10000));

    // Same id, different title. isUpdating() compares the whole record and says no, while
    // isUpdatingSameId() looks at the id and says yes; the latter is what must keep the two
    // further updates from starting.
    M3U::Playlist renamed = stored;
    renamed.title = QStringLiteral("Renamed meanwhile");
    EXPECT_FALSE(model->isUpdating(renamed)) << "a changed record shows its cloud again";
    EXPECT_TRUE(model->isUpdatingSameId(renamed));
    actions->forceUpdate(renamed);
    actions->softUpdate(renamed);

    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->playlistsInUpdating().isEmpty(); }, 10000));
    // Gives any work still queued a chance to run before requests are counted, so a second update
    // that was merely postponed is more likely to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount("/slow.m3u"), 1u);
}

} // namespace
