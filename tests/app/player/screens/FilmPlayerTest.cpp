// The film player on real libmpv: the current film plays, a card of the strip plays its film (the
// same one again too), films keep no history and ignore next and previous; the strip slides in
// and out with the list flag and closes on a click above it.
#include "app/player/MOVOSDPlaylistView.h"
#include "app/player/MOVOSDVideoInfoView.h"
#include "app/player/MOVPlayerView.h"
#include "app/player/MOVPlayerViewController.h"
#include "app/player/MOVVideoViewController.h"
#include "app/player/MOVView.h"

#include "Orvane/player/MOV.h"

#include "tests/app/player/screens/PlayerScreenTestSupport.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace playertest;
using orvane::MOV;
using orvane::PlaybackState;

namespace {

MOV film(const QString& title, std::optional<QString> subtitle, const QString& path)
{
    return MOV(title, std::move(subtitle), std::nullopt, [url = QUrl::fromLocalFile(path)]() -> QCoro::Task<std::optional<QUrl>> {
        co_return url;
    });
}

class FilmPlayerTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        playlist = new orvane::MOVPlaylistInfo(QStringLiteral("Series"),
                                               {film(QStringLiteral("Pilot"), QStringLiteral("S1 E1"), testsupport::media::testClip()),
                                                film(QStringLiteral("Second"), std::nullopt, channelStreamFile())},
                                               0);
        window = std::make_unique<PlayerWindow>();
        screen = new MOVPlayerViewController(playlist);
        window->push(screen);
        video = screen->videoViewController();
        ASSERT_NE(video, nullptr);
        strip = screen->findChild<MOVOSDPlaylistView*>();
        ASSERT_NE(strip, nullptr);
    }
    orvane::PlaybackInfo& playback() const { return *video->player().info(); }
    bool plays(const QString& path) const
    {
        return playback().state() == PlaybackState::playing && playback().currentURL() == QUrl::fromLocalFile(path);
    }

    orvanetest::ScopedPlayerStorage storage;
    std::unique_ptr<PlayerWindow> window;
    QPointer<orvane::MOVPlaylistInfo> playlist;
    QPointer<MOVPlayerViewController> screen;
    QPointer<MOVVideoViewController> video;
    QPointer<MOVOSDPlaylistView> strip;
};

} // namespace

TEST_F(FilmPlayerTest, TheCurrentFilmPlaysACardPlaysItsFilmAndTheSameFilmPlaysAgain)
{
    ASSERT_TRUE(waitUntil([&] { return plays(testsupport::media::testClip()); }));
    EXPECT_EQ(video->player().npc().delegate(), nullptr) << "films keep no history";
    EXPECT_EQ(screen->playctrlInfo()->player, nullptr) << "films show no bit rates";
    ASSERT_EQ(strip->cards().size(), 2);
    EXPECT_TRUE(strip->cards()[0]->isSelected());

    QTest::keyClick(screen, Qt::Key_N);
    QTest::keyClick(screen, Qt::Key_P);
    EXPECT_EQ(playlist->mov()->title, QStringLiteral("Pilot")) << "films ignore next and previous";

    screen->playctrlInfo()->setShowPlaylist(true);
    nextTurns();
    MOVView* second = strip->cards()[1];
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(second->width() / 2, second->height() - 20));
    ASSERT_TRUE(waitUntil([&] { return plays(channelStreamFile()); }));
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(strip->cards()[0]->isSelected());

    bool started = false, playedAgain = false;
    QObject scope; // the player outlives these locals: its teardown changes the state again
    QObject::connect(&playback(), &orvane::PlaybackInfo::stateChanged, &scope, [&] {
        started = started || playback().state() == PlaybackState::starting;
        playedAgain = playedAgain || (started && playback().state() == PlaybackState::playing);
    });
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(second->width() / 2, second->height() - 20));
    EXPECT_TRUE(waitUntil([&] { return playedAgain; }));
    EXPECT_EQ(playback().currentURL(), QUrl::fromLocalFile(channelStreamFile()));
}

TEST_F(FilmPlayerTest, TheStripSlidesWithTheListFlagAndAClickAboveItClosesIt)
{
    const int height = strip->height();
    ASSERT_GT(height, MOVOSDPlaylistView::panelHeight);
    EXPECT_GE(strip->panel()->mapTo(strip, QPoint(0, 0)).y(), height) << "hidden below the bottom edge";
    EXPECT_TRUE(strip->testAttribute(Qt::WA_TransparentForMouseEvents)) << "hidden, it takes no clicks";

    screen->playctrlInfo()->setShowPlaylist(true);
    nextTurns();
    EXPECT_EQ(strip->panel()->mapTo(strip, QPoint(0, 0)).y(), height - MOVOSDPlaylistView::panelHeight);
    EXPECT_FALSE(strip->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(strip->panel()->height(), MOVOSDPlaylistView::panelHeight);
    EXPECT_EQ(strip->cards()[0]->width(), 190);
    EXPECT_EQ(strip->tapArea()->geometry(), QRect(0, 0, strip->width(), height - MOVOSDPlaylistView::panelHeight))
        << "the whole picture above the strip closes it";

    QTest::mouseClick(strip->tapArea(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(waitUntil([&] { return !screen->playctrlInfo()->showPlaylist(); }));
    nextTurns();
    EXPECT_GE(strip->panel()->mapTo(strip, QPoint(0, 0)).y(), height);
}

TEST_F(FilmPlayerTest, TheFilmsInformationShowsOnlyUnlockedWithTheControls)
{
    auto* view = screen->findChild<MOVPlayerView*>();
    ASSERT_NE(view, nullptr);
    struct Case {
        bool locked, controls, shown;
    };
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}, Case{true, false, false}}) {
        screen->playctrlInfo()->setIsLocked(c.locked);
        screen->playctrlInfo()->setShowOSD(c.controls);
        EXPECT_EQ(view->videoInfoView()->isVisible(), c.shown) << c.locked << c.controls;
    }
}
