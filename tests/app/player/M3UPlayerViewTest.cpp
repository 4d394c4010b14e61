// The channel player's content: one video page that never scrolls, the channel panel above it,
// and clicks that reach the video wherever nothing is shown over it.
#include "app/player/M3UChannelLabel.h"
#include "app/player/M3UOSDChannelView.h"
#include "app/player/M3UOSDPlaylistView.h"
#include "app/player/M3UPlayerView.h"
#include "app/player/M3UVideoPlayerView.h"
#include "app/player/PagingContainer.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/theme/Animation.h"

#include "tests/app/player/PlayerPanelFixture.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace {
class M3UPlayerViewTest : public PlayerPanelFixture {
protected:
    void SetUp() override
    {
        PlayerPanelFixture::SetUp();
        info = loadStored({playertest::channel(0, "News One", "News"), playertest::channel(1, "Film Four", "Films")});
    }
    // Never put on screen, so no window manager changes the sizes asked for.
    std::unique_ptr<M3UPlayerView> makeView(QSize size)
    {
        video = new QWidget;
        auto view = std::make_unique<M3UPlayerView>(*info, control, playback, nullptr, video, pool, guide());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(size);
        view->show();
        return view;
    }
    // The widget a click at `point` of the view lands on.
    static QWidget* hit(QWidget& view, QPoint point)
    {
        QWidget* widget = view.childAt(point);
        return widget ? widget : &view;
    }
    static bool within(QWidget* widget, QWidget* ancestor) { return widget == ancestor || ancestor->isAncestorOf(widget); }

    ui::AnimationsDisabled noMotion;
    std::unique_ptr<M3U::PlaylistInfo> info;
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo control;
    QWidget* video = nullptr;
};
} // namespace

TEST_F(M3UPlayerViewTest, OneVideoPageThatNeverScrollsUnderTheChannelPanel)
{
    auto view = makeView({400, 900});
    M3UVideoPlayerView* page = view->videoPage();
    EXPECT_EQ(view->paging()->pages(), QList<QWidget*>{page});
    EXPECT_FALSE(view->paging()->isScrollEnabled());
    EXPECT_EQ(view->paging()->geometry(), QRect(0, 0, 400, 900));
    EXPECT_EQ(page->size(), QSize(400, 900));
    EXPECT_EQ(video->parentWidget(), page);
    ASSERT_NE(page->channelBar()->label(), nullptr);
    EXPECT_EQ(page->channelBar()->label()->titleText(), "News One");

    // Tall: the card stands below the video, which takes the upper half; the panel covers the view.
    control.setShowPlaylist(true);
    M3UOSDPlaylistView* panel = view->playlistPanel();
    EXPECT_EQ(panel->parentWidget(), view.get());
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 400, 900));
    EXPECT_FALSE(panel->isWideLayout());
    EXPECT_EQ(video->geometry(), QRect(0, 0, 400, 450));
    EXPECT_GE(panel->card()->mapTo(view.get(), QPoint(0, 0)).y(), 450);
    EXPECT_TRUE(within(hit(*view, panel->card()->mapTo(view.get(), panel->card()->rect().center())), panel->card()))
        << "the panel lies above the video page";

    // The same objects follow a resize to a wide window: the card beside a whole video.
    view->resize(1280, 720);
    EXPECT_TRUE(panel->isWideLayout());
    EXPECT_EQ(video->geometry(), QRect(0, 0, 1280, 720));
    EXPECT_EQ(view->videoPage(), page);
    EXPECT_EQ(video->parentWidget(), page);
}

TEST_F(M3UPlayerViewTest, ClicksReachTheVideoWhereverNothingShowsOverIt)
{
    auto view = makeView({1280, 720});
    M3UVideoPlayerView* page = view->videoPage();
    const QPoint middle(640, 300);
    EXPECT_TRUE(within(hit(*view, middle), video)) << "the closed panel and the bar's clear part let the click through";
    const QPoint label = page->channelBar()->label()->mapTo(view.get(), page->channelBar()->label()->rect().center());
    EXPECT_TRUE(within(hit(*view, label), page->channelBar()));

    control.setShowOSD(false); // a hidden bar takes nothing
    EXPECT_TRUE(within(hit(*view, label), video));
    control.setShowOSD(true);

    // Open, the clear area beside the card closes the list.
    control.setShowPlaylist(true);
    QWidget* clear = hit(*view, QPoint(1100, 300));
    EXPECT_TRUE(within(clear, view->playlistPanel()));
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->mapFrom(view.get(), QPoint(1100, 300)));
    EXPECT_FALSE(control.showPlaylist());
    EXPECT_TRUE(within(hit(*view, middle), video));
}
