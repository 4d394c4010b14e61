// The list of sources at a desktop and a narrow width, light and dark: the invitation, and the five
// sections with the default, an updating, a colourless and a shared tile; a restoring record.
#include "app/playlists/PlaylistGridItem.h"
#include "app/playlists/PlaylistTileActions.h"
#include "app/playlists/PlaylistsEmptyView.h"
#include "app/playlists/PlaylistsHeaderView.h"
#include "app/playlists/PlaylistsModel.h"
#include "app/playlists/PlaylistsView.h"
#include "app/playlists/PlaylistsViewController.h"
#include "app/playlists/SubscriptionGridItem.h"
#include "app/ui/CardActionButton.h"

#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/playlists/PlaylistsFixture.h"

#include <QHBoxLayout>

#include <future>

using namespace playliststest;

namespace {

// One rendering: the window's width in points and the theme it is drawn in.
struct Shot {
    int width;
    ui::Appearance appearance;
};

// Shows the real controller over the fixture's services, saves a picture for each shot and checks
// positions and colours on the widgets and in that picture. Tests that start the slow update leave
// it running; TearDown lets it finish.
class PlaylistsScreenshotTest : public PlaylistsFixture, public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override
    {
        PlaylistsFixture::SetUp();
        // The theme is shared by the whole process, so TearDown puts it back to System for the
        // tests that follow.
        ui::Theme::shared().setAppearance(GetParam().appearance);
        ui::Theme::shared().applyToApplication();
        released = release.get_future().share();
        // A request for this address gets no answer until TearDown, which keeps the tile in its
        // updating state while the picture is taken. The handler has its own copy of the shared
        // future.
        server.route("GET", "/updating.m3u", [future = released](const testsupport::LoopbackServer::Request&) {
            future.wait();
            return reply(200, m3u({{"One", "http://s/one", "News"}}));
        });
    }
    void TearDown() override
    {
        // Comes first, since the wait below could not end while the server still holds its answer.
        // A promise can be set only once, so a test must not release it itself.
        release.set_value();
        if (manager) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return manager->playlistsInUpdating().isEmpty(); }, 10000));
        }
        // The window goes before the fixture's services, because the controller inside it was
        // built on pointers to them.
        window.reset();
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
        PlaylistsFixture::TearDown();
    }

    bool dark() const { return GetParam().appearance == ui::Appearance::Dark; }
    // Includes width and theme so the shots don't overwrite one another: "empty" at 1024 in light
    // gives playlists-empty-1024-light.png.
    QString name(const char* what) const
    {
        return QStringLiteral(MIRELO_TEST_BUILD_DIR "/screenshots/playlists-%1-%2-%3.png")
            .arg(QString::fromUtf8(what))
            .arg(GetParam().width)
            .arg(dark() ? "dark" : "light");
    }
    // The controller is handed on to the navigation controller and that to the window, so callers
    // use the returned pointer only while the window exists and don't delete it.
    PlaylistsViewController* show(int height)
    {
        auto* controller = new PlaylistsViewController(services());
        window = std::make_unique<ui::Window>(new ui::NavigationController(controller));
        window->resize(GetParam().width, height);
        window->show();
        return controller;
    }

    // Held for the fixture's whole life, so that no picture catches a transition halfway.
    ui::AnimationsDisabled still;
    std::promise<void> release;
    std::shared_future<void> released;
    std::unique_ptr<ui::Window> window;
};

TEST_P(PlaylistsScreenshotTest, TheInvitation)
{
    PlaylistsViewController* controller = show(700);
    // Waits until the list has loaded and is empty; before that there is nothing to say the
    // invitation is due.
    waitForPlaylists(0);
    PlaylistsView* view = controller->playlistsView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->content() == PlaylistsView::Content::empty; }, 10000));
    const QImage image = ui::Screenshot::grab(window.get());
    ASSERT_TRUE(ui::Screenshot::save(image, name("empty")));
    auto* button = view->emptyView()->subscribeButton();
    // At most 320 wide, with 40 points left free on each side in a narrow window: 1024 gives 320,
    // and 390 gives 310.
    EXPECT_EQ(button->width(), std::min(320, GetParam().width - 80));
    EXPECT_GE(button->height(), 40);
    // Picks a point 60 to the left of the button's centre and 10 above it, to read the fill rather
    // than the label. It is mapped to the window because the picture shows the whole window.
    const QPoint centre = button->mapTo(window.get(), button->rect().center() - QPoint(0, 10) + QPoint(-60, 0));
    EXPECT_NEAR(image.pixelColor(centre).blue(), ui::Theme::shared().accentColor().blue(), 40) << "the accent fills the button";
}

TEST_P(PlaylistsScreenshotTest, FiveSections)
{
    const QUuid own = QUuid::createUuid();
    // Set before the controller is made, so the records owned by this identity fall under local
    // from the start.
    setDevice(own);
    // The order also sets the figures on the tile: order 3 gives 3600 channels and an update three
    // hours ago, so the tiles differ visibly.
    auto playlist = [&](const char* path, const char* title, qint64 color, bool shared, M3U::PlaylistType type, int order) {
        M3U::Playlist made = newPlaylist(server.url(QString::fromUtf8(path)), shared, QString::fromUtf8(title));
        made.type = type;
        made.order = order;
        made.color = color;
        made.configuration.numOfChannels = 1200 * order;
        made.updated = clock->now().addSecs(-3600 * order);
        return made;
    };
    const M3U::Playlist news = playlist("/news.m3u", "World News", 0xF44A4A, true, M3U::PlaylistType::m3u, 1);
    const M3U::Playlist plain = playlist("/plain.m3u", "No Colour", 0, false, M3U::PlaylistType::m3u, 2);
    const M3U::Playlist updating = playlist("/updating.m3u", "Updating", 0x22C85C, false, M3U::PlaylistType::m3u, 3);
    const Subscription xtream = xtcRecord(0, server.baseUrl(), "user", "pass", "Xtream TV");
    const Subscription portal = stbRecord(0, server.baseUrl() + "/c/", "00:1A:79:00:00:01", "Portal TV");
    M3U::Playlist xtreamPlaylist = playlist("/x", "Xtream TV", 0x8755C4, true, M3U::PlaylistType::xtc, 4);
    // Replaces the placeholder address with the one the record computes, since a record finds its
    // playlist by address; the portal below needs the same.
    xtreamPlaylist.url = *xtream.playlistURL();
    M3U::Playlist portalPlaylist = playlist("/s", "Portal TV", 0x00CBDE, true, M3U::PlaylistType::stb, 5);
    portalPlaylist.url = *portal.playlistURL();
    for (const M3U::Playlist& p : {news, plain, updating, xtreamPlaylist, portalPlaylist})
        insert(p, {});
    waitForPlaylists(5);
    // Seven records for five playlists. "Not Here Yet" has no stored playlist and "Kitchen PC"
    // belongs to a random other device, so these two become record tiles. The zero ids are dropped
    // by storeRecords().
    storeRecords({m3uRecord(0, news.url.toString(), true, std::nullopt, "World News"),
                  m3uRecord(0, server.url("/later.m3u").toString(), true, std::nullopt, "Not Here Yet"),
                  m3uRecord(0, plain.url.toString(), false, own, "No Colour"),
                  m3uRecord(0, updating.url.toString(), false, own, "Updating"),
                  m3uRecord(0, "http://127.0.0.1:9/kitchen-and-living-room.m3u", false, QUuid::createUuid(), "Kitchen PC"), xtream, portal});

    PlaylistsViewController* controller = show(GetParam().width < 600 ? 1500 : 820);
    PlaylistsView* view = controller->playlistsView();
    PlaylistsModel& model = view->model();
    // Makes World News the default, which gives its tile the checkmark expected below.
    model.defaultChannelPlaylist.setValue(news.url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.sections().size() == 5; }, 10000));
    // Reads the playlist back from the followed list, because isUpdating() compares whole records
    // and the local copy was never given what storing adds.
    const M3U::Playlist storedUpdating = [&] {
        for (const auto& p : *dataSource->playlists())
            if (p.url == updating.url)
                return p;
        return M3U::Playlist{};
    }();
    view->tileActions().softUpdate(storedUpdating);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isUpdating(storedUpdating); }, 10000));
    ASSERT_EQ(view->content(), PlaylistsView::Content::grid);

    ui::CollectionView* grid = view->collectionView();
    // Lays the cells out now, so that each one can be asked for below without waiting for a paint.
    grid->layoutCells();
    QStringList headers;
    QList<PlaylistGridItem*> playlistTiles;
    QList<SubscriptionGridItem*> recordTiles;
    for (int section = 0; section < 5; ++section) {
        if (auto* header = qobject_cast<PlaylistsHeaderView*>(grid->supplementaryViewForSection(section)))
            headers << PlaylistsHeaderView::title(header->kind());
        for (int item = 0; item < view->dataSource().numberOfItems(section); ++item) {
            auto* cell = grid->cellForItem({section, item});
            ASSERT_NE(cell, nullptr) << section << "," << item;
            if (auto* tile = qobject_cast<PlaylistGridItem*>(cell))
                playlistTiles << tile;
            else if (auto* record = qobject_cast<SubscriptionGridItem*>(cell))
                recordTiles << record;
            // Both kinds of tile share one height and a minimum width, so a row stays even when
            // they are mixed, as in the shared section.
            EXPECT_EQ(cell->height(), 120);
            EXPECT_GE(cell->width(), 160);
        }
    }
    // Taken while the update is still held back; the colour check further down reads from this
    // same picture.
    const QImage image = ui::Screenshot::grab(window.get());
    ASSERT_TRUE(ui::Screenshot::save(image, name("sections")));

    EXPECT_EQ(headers, (QStringList{"Shared Playlists", "Local Playlists", "Remote Playlists", "Xtream Codes", "Stalker Portal"}));
    // Five and two make up the seven records, so none is lost or shown twice.
    EXPECT_EQ(playlistTiles.size(), 5);
    EXPECT_EQ(recordTiles.size(), 2) << "the record not stored yet and the other computer's";
    for (PlaylistGridItem* tile : playlistTiles) {
        SCOPED_TRACE(tile->playlist().title.toStdString());
        const bool isDefault = tile->playlist().url == news.url;
        EXPECT_EQ(tile->menuButton()->systemImage(), isDefault ? QStringLiteral("checkmark") : QStringLiteral("ellipsis"));
        const bool busy = tile->playlist().url == updating.url;
        EXPECT_EQ(tile->spinner()->isVisible(), busy);
        // Spinner and cloud take turns: the updating tile shows the first, the other tiles the
        // second.
        EXPECT_EQ(tile->showsCloud(), !busy);
        EXPECT_EQ(tile->face().cloudSymbol, tile->playlist().isShared ? QStringLiteral("icloud.fill") : QStringLiteral("icloud.slash.fill"));
        if (tile->playlist().color == 0) {
            // The point lies in the middle of the tile, 60 being half its height of 120. Colour 0
            // means none was chosen, so blue must clearly outweigh red instead of the tile being
            // black.
            const QColor drawn = image.pixelColor(tile->mapTo(window.get(), QPoint(tile->width() / 2, 60)));
            EXPECT_GT(drawn.blue(), drawn.red() + 40) << "a colourless playlist is blue";
        }
    }
    // Columns as wide as fit, at least 160 points, 12 apart.
    const int width = grid->viewport()->width();
    // The 12 added back is for the last column, which has no gap after it. A viewport of 1024
    // gives 1012 / 172, so 5 columns; 390 gives 378 / 172, so 2. The result is never below one
    // column.
    const int columns = std::max(1, int((width - 24 + 12) / (160 + 12)));
    // The columns share what the gaps leave: with 1024 and 5 columns that is (1000 - 48) / 5 =
    // 190.4, and with 390 and 2 columns 354 / 2 = 177. The tolerance takes up rounding to whole
    // pixels.
    EXPECT_NEAR(playlistTiles.first()->width(), (width - 24 - 12 * (columns - 1)) / double(columns), 1.5);
}

// Needs no controller or stored data: two tiles are configured by hand, and differ in the flag
// that marks a record as restoring.
TEST_P(PlaylistsScreenshotTest, ARestoringRecord)
{
    QWidget strip;
    // A plain widget does not take the app's background by itself, so it is filled with the
    // theme's colour to make the picture match the real list.
    strip.setAutoFillBackground(true);
    QPalette palette = strip.palette();
    palette.setColor(QPalette::Window, ui::Theme::shared().palette().background);
    strip.setPalette(palette);
    auto* row = new QHBoxLayout(&strip);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* restoring = new SubscriptionGridItem;
    auto* idle = new SubscriptionGridItem;
    Subscription shared = m3uRecord(1, "http://h/lists/family.m3u", true, std::nullopt, "Family");
    restoring->configure({shared, clock->now(), true, dark()});
    idle->configure({m3uRecord(2, "http://h/lists/office.m3u", false, QUuid::createUuid(), "Office"), clock->now(), false, dark()});
    for (auto* tile : {restoring, idle}) {
        tile->setFixedHeight(120);
        // Adding a tile to the layout makes the strip its parent, so the strip deletes it at the
        // end of the test.
        row->addWidget(tile);
    }
    // The height is the tile's 120 plus a margin of 12 above and below. The width is 400 for the
    // desktop shots and 390 for the narrow ones.
    strip.resize(std::min(GetParam().width, 400), 144);
    strip.show();
    // Stops the spinner at a fixed moment, so the picture does not depend on when it is taken.
    restoring->spinner()->setFrozenTime(0.3);
    const QImage image = ui::Screenshot::grab(&strip);
    ASSERT_TRUE(ui::Screenshot::save(image, name("restoring")));
    EXPECT_TRUE(restoring->spinner()->isVisible());
    EXPECT_FALSE(restoring->showsCloud());
    EXPECT_FALSE(idle->spinner()->isVisible());
    const QRect spinner = restoring->spinner()->geometry();
    // QRect counts its right edge as the last pixel inside, so "width - 11" leaves 10 pixels free:
    // in a tile 100 wide the spinner ends at 89, and 90 to 99 stay clear. The bottom edge works
    // the same way.
    EXPECT_EQ(spinner.right(), restoring->width() - 11);
    EXPECT_EQ(spinner.bottom(), restoring->height() - 11);
}

INSTANTIATE_TEST_SUITE_P(Shots, PlaylistsScreenshotTest,
                         ::testing::Values(Shot{1024, ui::Appearance::Light}, Shot{1024, ui::Appearance::Dark},
                                           Shot{390, ui::Appearance::Light}, Shot{390, ui::Appearance::Dark}),
                         [](const auto& info) {
                             // Gives names such as 1024Light and 390Dark. Two shots with the same
                             // width and theme would clash, and a theme other than Dark is named
                             // Light.
                             return std::to_string(info.param.width) + (info.param.appearance == ui::Appearance::Dark ? "Dark" : "Light");
                         });

} // namespace
