// Mirelo as a new user meets it, in a home of its own: the real main window over the real
// services; a playlist served on loopback whose channel is a stream made by ffmpeg and whose
// "x-tvg-url" names an XMLTV guide with a programme on now and one next. The user subscribes
// through the empty list's "+" item, opens the playlist's tile, the application turns active
// (which fetches the guide), and a click on the channel plays it: a frame is drawn, and the
// programme on now and the next one show in the channel player.
#include "app/browser/M3UChannelGridItem.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/guide/records/EPGTVG.h"
#include "app/guidescreens/EPGProgramsList.h"
#include "app/guidescreens/M3UChannelEPGProgramsListView.h"
#include "app/player/M3UChannelLabel.h"
#include "app/player/M3UPlayerViewController.h"
#include "app/player/M3UVideoViewController.h"
#include "app/playlists/NewPlaylistView.h"
#include "app/playlists/PlaylistsEmptyView.h"
#include "app/playlists/PlaylistsView.h"
#include "app/playlists/PlaylistsViewController.h"
#include "app/shell/AppServices.h"
#include "app/shell/AppStartup.h"
#include "app/shell/MainWindow.h"

#include "Orvane/video/MPVOGLPiPViewController.h"

#include "platform/sql/DatabasePool.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/navigation/NavigationController.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int cap = 20000;

std::string xmltvTime(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyyMMddHHmmss +0000")).toStdString();
}

class EndToEndTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        QFile clip(testsupport::media::testClip());
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
        server.serve("/clip.mp4", clip.readAll().toStdString(), "video/mp4");
        server.serve("/list.m3u",
                     "#EXTM3U x-tvg-url=\"" + server.url("/guide.xml").toString().toStdString() +
                         "\"\n#EXTINF:-1 tvg-id=\"one.test\" group-title=\"News\",Channel One\n" +
                         server.url("/clip.mp4").toString().toStdString() + "\n",
                     "audio/x-mpegurl");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        server.serve("/guide.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
                     "<channel id=\"one.test\"><display-name>Channel One</display-name></channel>\n"
                     "<programme start=\"" + xmltvTime(now.addSecs(-600)) + "\" stop=\"" + xmltvTime(now.addSecs(1200)) +
                         "\" channel=\"one.test\"><title>Morning News</title></programme>\n"
                         "<programme start=\"" + xmltvTime(now.addSecs(1200)) + "\" stop=\"" + xmltvTime(now.addSecs(3000)) +
                         "\" channel=\"one.test\"><title>Cooking Hour</title></programme>\n</tv>\n",
                     "application/xml");

        services = std::make_unique<shell::AppServices>(shell::AppServices::Instances::shared);
        shell::startUp(*services);
        window = std::make_unique<shell::MainWindow>(*services);
        window->resize(1100, 720);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::processEvents();
    }

    ui::NavigationController& navigation() const { return *window->navigation(); }
    static void click(QWidget* widget, QPoint at)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }
    // A click on the middle of a widget that sits inside a collection, where the collection takes it.
    static void clickInside(ui::CollectionView& grid, QWidget* item)
    {
        click(grid.viewport(), item->mapTo(grid.viewport(), item->rect().center()));
    }
    bool guideStored() const
    {
        return services->guideDatabase()->read([&](platform::sql::Database& db) {
            const std::optional<EPG::TVG> tvg = EPG::TVG::fetchOne(db, server.url("/guide.xml"));
            return tvg && tvg->dateUpdated.has_value();
        });
    }

    testsupport::LoopbackServer server;
    std::unique_ptr<shell::AppServices> services;
    std::unique_ptr<shell::MainWindow> window;
};

TEST_F(EndToEndTest, SubscribeOpenAndPlayAChannelWithNowAndNext)
{
    // The empty list of sources: "Subscribe" offers the forms, "+" first.
    auto* sources = qobject_cast<PlaylistsViewController*>(navigation().topViewController());
    ASSERT_NE(sources, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources->playlistsView() && sources->playlistsView()->emptyView()->isVisible(); }, cap));
    PlaylistsEmptyView* empty = sources->playlistsView()->emptyView();
    const ui::Menu menu = empty->menu();
    const ui::MenuAction& add = menu.children.at(0).action();
    EXPECT_EQ(add.image, "plus");
    EXPECT_EQ(add.title, "New Playlist from URL");
    add.handler();

    auto* form = qobject_cast<ui::NavigationController*>(navigation().presentedViewController());
    ASSERT_NE(form, nullptr);
    auto* newPlaylist = qobject_cast<NewPlaylistView*>(form->topViewController());
    ASSERT_NE(newPlaylist, nullptr);
    QTest::keyClicks(newPlaylist->urlField(), server.url("/list.m3u").toString());
    QTest::keyClicks(newPlaylist->titleField(), "Home TV");
    click(newPlaylist->subscribeButton(), newPlaylist->subscribeButton()->rect().center());

    // The form closes and the list shows the playlist's tile; the tile opens its home screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigation().presentedViewController(); }, cap));
    ui::CollectionView* sourcesGrid = sources->playlistsView()->collectionView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sourcesGrid->isVisible() && sourcesGrid->visibleCellCount() > 0; }, cap));
    click(sourcesGrid->viewport(), sourcesGrid->visualRect({0, 0}).center());
    M3UHomeViewController* home = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (home = qobject_cast<M3UHomeViewController*>(navigation().topViewController())); }, cap));
    navigation().finishTransition();

    // Turning active fetches the guide of the playlist now open.
    window->applicationResignedActive();
    window->applicationBecameActive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guideStored(); }, cap));

    // The channel's tile plays it.
    M3UChannelGridItem* tile = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (M3UChannelGridItem* item : home->findChildren<M3UChannelGridItem*>())
                if (item->isVisible() && item->channel().title == "Channel One")
                    tile = item;
            return tile != nullptr;
        },
        cap));
    clickInside(home->playlistViewController()->collectionView(), tile);
    M3UPlayerViewController* player = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (player = qobject_cast<M3UPlayerViewController*>(navigation().topViewController())); }, cap));
    navigation().finishTransition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->videoViewController() != nullptr; }, cap));
    orvane::MPVOGLPiPViewController* output = player->videoViewController()->contentViewController();
    ASSERT_TRUE(QTest::qWaitFor([&] { return output->framesRendered() > 0; }, cap)) << "a frame of the stream is drawn";
    EXPECT_EQ(server.requests("/clip.mp4").empty(), false);

    // Now: the channel bar ends with the programme on now.
    auto* label = player->findChild<M3UChannelLabel*>();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->tagsText().contains("Morning News"); }, cap)) << label->tagsText().toStdString();

    // Next: the channel panel's guide pane lists it after the one on now.
    player->playctrlInfo()->setShowPlaylist(true);
    player->playctrlInfo()->setShowPrograme(true);
    auto* guide = player->findChild<M3UChannelEPGProgramsListView*>();
    ASSERT_NE(guide, nullptr);
    QStringList titles;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            titles.clear();
            if (guide->state() != M3UChannelEPGProgramsListView::State::found || !guide->programsList()->days())
                return false;
            for (const EPGProgramsDay& day : *guide->programsList()->days())
                for (const EPG::Program& program : day.programs)
                    titles << program.programInfo.title;
            return titles.size() >= 2;
        },
        cap));
    EXPECT_EQ(titles.mid(0, 2), (QStringList{"Morning News", "Cooking Hour"}));
    ASSERT_TRUE(guide->programsList()->current());
    EXPECT_EQ(guide->programsList()->current()->programInfo.title, "Morning News");
}

} // namespace
