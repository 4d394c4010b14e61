// The source sheets' edits write their own field into the row as stored when they run.
#include "tests/app/storage/manager/ManagerFixture.h"

#include "app/storage/manager/M3UPlaylistEdits.h"

using testsupport::runTask;

namespace {

class PlaylistEditsTest : public ManagerFixture {
protected:
    M3U::PlaylistEdits edits() { return M3U::PlaylistEdits(pool, provider.get(), persistence.get()); }

    M3U::Playlist storedAt(const QString& path)
    {
        M3U::Playlist p = newPlaylist(server.url(path));
        p.configuration.etag = QStringLiteral("v1");
        return insert(p, {channel("One", "http://s/1", "News"), channel("Two", "http://s/2", "Sport")});
    }
    QString storedConfiguration(qint64 id)
    {
        return pool->read([&](Database& db) {
            return db.fetchOne<QString>(QStringLiteral(R"(SELECT "configuration" FROM "playlist" WHERE "id" = ?)"), {id},
                                        [](const platform::sql::Row& row) { return row.textAt(0); })
                .value_or(QString());
        });
    }
};

} // namespace

TEST_F(PlaylistEditsTest, SavesFromAStaleSheetKeepWhatARefreshWroteMeanwhile)
{
    // The sheet opened on this copy; then a refresh brought three channels, a new group and ETag v2.
    const M3U::Playlist sheetCopy = storedAt(QStringLiteral("/list.m3u"));
    server.serve("/list.m3u", reply(200,
                                    m3u({{"One", "http://s/1", "News"}, {"Two", "http://s/2", "Sport"}, {"Three", "http://s/3", "Kids"}}),
                                    {{"ETag", "v2"}}));
    makeManager();
    runTask(manager->update(sheetCopy, true));

    QList<M3U::Group> chosen = sheetCopy.configuration.groups; // News, Sport: the user turns News off
    chosen[0].enabled = false;
    M3U::PlaylistEdits sheet = edits();
    EXPECT_TRUE(runTask(sheet.setUserAgent(*sheetCopy.id, QStringLiteral(" Agent/1 "))));
    EXPECT_TRUE(runTask(sheet.setRefreshFrequency(*sheetCopy.id, M3U::RefreshFrequency::weekly)));
    EXPECT_TRUE(runTask(sheet.setGroupFlags(*sheetCopy.id, chosen)));
    EXPECT_TRUE(runTask(sheet.setColor(sheetCopy, 0x7F22C85C)));

    const M3U::Playlist stored = *playlist(sheetCopy.url);
    EXPECT_EQ(stored.configuration.etag, QStringLiteral("v2"));
    EXPECT_EQ(stored.configuration.numOfChannels, 3);
    EXPECT_EQ(stored.configuration.userAgent, QStringLiteral(" Agent/1 ")) << "kept as typed";
    EXPECT_EQ(stored.configuration.refreshFrequency, M3U::RefreshFrequency::weekly);
    EXPECT_TRUE(storedConfiguration(*stored.id).contains(QStringLiteral("\"refreshFrequency\":20")));
    const QList<M3U::Group> expected{{QStringLiteral("News"), false}, {QStringLiteral("Sport"), true}, {QStringLiteral("Kids"), true}};
    EXPECT_EQ(stored.configuration.groups, expected);
    EXPECT_EQ(stored.color, 0x22C85C);
    EXPECT_EQ(stored.updated, clock->now()) << "the refresh's date";

    // Groups chosen here survive the next refresh; an empty user agent stores none.
    runTask(manager->update(stored, true));
    EXPECT_EQ(playlist(sheetCopy.url)->configuration.groups, expected);
    EXPECT_TRUE(runTask(sheet.setUserAgent(*sheetCopy.id, QString())));
    EXPECT_FALSE(playlist(sheetCopy.url)->configuration.userAgent.has_value());
}

TEST_F(PlaylistEditsTest, ASaveAfterTheSourceWasDeletedBringsNothingBack)
{
    const M3U::Playlist sheetCopy = storedAt(QStringLiteral("/gone.m3u"));
    pool->write([&](Database& db) { M3UDatabase::deletePlaylists(db, sheetCopy.url); });
    M3U::PlaylistEdits sheet = edits();
    EXPECT_FALSE(runTask(sheet.setUserAgent(*sheetCopy.id, QStringLiteral("A"))));
    EXPECT_FALSE(runTask(sheet.setRefreshFrequency(*sheetCopy.id, M3U::RefreshFrequency::daily)));
    EXPECT_FALSE(runTask(sheet.setGroupFlags(*sheetCopy.id, sheetCopy.configuration.groups)));
    EXPECT_FALSE(runTask(sheet.setColor(sheetCopy, 0xFF0000)));
    EXPECT_TRUE(playlists().isEmpty());
}

TEST_F(PlaylistEditsTest, ColourGoesToTheFirstRecordOnTheSameSide)
{
    const M3U::Playlist local = storedAt(QStringLiteral("/both.m3u"));
    provider->addM3U(local.url, std::nullopt, QStringLiteral("This device"), 2, false);
    settle();
    provider->addM3U(local.url, std::nullopt, QStringLiteral("Shared copy"), 1, true);
    settle();
    ASSERT_EQ(provider->subscriptions().size(), 2);

    EXPECT_TRUE(runTask(edits().setColor(local, 0xF44A4A)));
    settle();
    for (const Subscription& record : provider->subscriptions())
        EXPECT_EQ(record.color, record.shared ? 1 : 0xF44A4A) << record.title.value_or(QString()).toStdString();
}
