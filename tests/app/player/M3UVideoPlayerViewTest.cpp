// The channel player's video page: the video's height for the window and the list, the channel
// bar's two opacities and its lift, where the bar draws while it fades, and which changes move
// with the spring.
#include "app/player/M3UChannelLabel.h"
#include "app/player/M3UOSDChannelView.h"
#include "app/player/M3UVideoPlayerView.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/theme/Animation.h"

#include "tests/app/player/PlayerPanelFixture.h"
#include "tests/support/Contrast.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace {
class M3UVideoPlayerViewTest : public PlayerPanelFixture {
protected:
    // Never put on screen, so no window manager changes the sizes asked for.
    std::unique_ptr<M3UVideoPlayerView> makeView(QSize size, QMargins insets = {})
    {
        if (!info)
            info = loadStored({playertest::channel(0, "News", "News"), playertest::channel(1, "Film", "Films")});
        video = new QWidget;
        auto view = std::make_unique<M3UVideoPlayerView>(*info, control, playback, nullptr, video, pool, insets);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(size);
        view->show();
        return view;
    }

    std::unique_ptr<M3U::PlaylistInfo> info;
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo control;
    QWidget* video = nullptr;
};
} // namespace

TEST_F(M3UVideoPlayerViewTest, VideoTakesHalfTheHeightOnlyWhileTheListStandsBelowIt)
{
    ui::AnimationsDisabled noMotion;
    struct Case {
        QSize window;
        bool fullScreen, landscape, showPlaylist;
        int videoHeight;
    };
    const Case cases[] = {
        {{1280, 720}, false, false, true, 720}, {{400, 900}, false, false, true, 450},
        {{400, 900}, true, false, true, 900},   {{400, 900}, false, false, false, 900},
        {{1280, 720}, false, false, false, 720}, {{400, 900}, false, true, true, 900},
    };
    for (const Case& c : cases) {
        control.setShowPlaylist(false);
        control.setIsLandsacpe(c.landscape);
        auto view = makeView(c.window);
        if (c.fullScreen)
            view->setWindowState(Qt::WindowFullScreen);
        control.setShowPlaylist(c.showPlaylist);
        M3UVideoPlayerView* page = view.get();
        EXPECT_EQ(video->parentWidget(), page);
        EXPECT_EQ(video->geometry(), QRect(0, 0, c.window.width(), c.videoHeight))
            << c.window.width() << "x" << c.window.height() << " full screen " << c.fullScreen;
    }
}

TEST_F(M3UVideoPlayerViewTest, ChannelBarShowsOnlyUnlockedWithTheControlsAndSitsAboveTheBottomInset)
{
    ui::AnimationsDisabled noMotion;
    auto view = makeView({400, 900}, QMargins(0, 0, 0, 34));
    M3UVideoPlayerView* page = view.get();
    EXPECT_EQ(page->channelBar()->geometry(), QRect(0, 0, 400, 900 - 34));
    struct Case {
        bool locked, showOSD;
        qreal opacity;
    };
    for (const Case& c : {Case{false, true, 1}, Case{true, true, 0}, Case{false, false, 0}, Case{true, false, 0}}) {
        control.setIsLocked(c.locked);
        control.setShowOSD(c.showOSD);
        EXPECT_EQ(page->barOpacity(), c.opacity) << c.locked << c.showOSD;
        EXPECT_EQ(page->channelBar()->isVisibleTo(page), c.opacity > 0);
    }
}

TEST_F(M3UVideoPlayerViewTest, OnlyTheListTheControlsAndSeekabilityMoveWithTheSpring)
{
    auto view = makeView({400, 900});
    M3UVideoPlayerView* page = view.get();
    control.setShowPlaylist(true);
    EXPECT_EQ(page->videoHeight(), 900); // the spring starts from where the video was
    ASSERT_TRUE(waitFor([&] { return page->videoHeight() == 450; }));
    control.setIsLandsacpe(true);
    EXPECT_EQ(page->videoHeight(), 900);
    control.setIsLocked(true);
    EXPECT_EQ(page->barOpacity(), 0);
    control.setIsLocked(false);
    EXPECT_EQ(page->barOpacity(), 1);
    control.setShowOSD(false);
    EXPECT_EQ(page->barOpacity(), 1);
    ASSERT_TRUE(waitFor([&] { return page->barOpacity() == 0; }));
    control.setShowOSD(true);
    control.setIsLandsacpe(false);
    playback.setSeekable(true); // lays out again with the spring: the video is already in place
    EXPECT_EQ(page->videoHeight(), 450);
    EXPECT_EQ(video->parentWidget(), page);
}

TEST_F(M3UVideoPlayerViewTest, TheChannelBarFadesWhereItStands)
{
    ui::AnimationsDisabled noMotion;
    auto view = makeView({1280, 900});
    video->setAutoFillBackground(true);
    QPalette black = video->palette();
    black.setColor(QPalette::Window, Qt::black);
    video->setPalette(black);
    M3UVideoPlayerView* page = view.get();
    ASSERT_TRUE(waitFor([&] { return page->channelBar()->label() != nullptr; }));
    const M3UChannelLabel* label = page->channelBar()->label();
    for (const qreal opacity : {1.0, 0.5}) {
        page->setBarOpacity(opacity);
        const QImage shot = page->grab().toImage();
        const QRect placed(label->mapTo(page, QPoint(0, 0)), label->size());
        ASSERT_GT(placed.top(), 900 / 2) << opacity;
        EXPECT_GT(testsupport::inkContrast(shot, placed).ratio, 2) << "the label in place at " << opacity;
        // Nothing of the bar anywhere above it.
        EXPECT_LT(testsupport::inkContrast(shot, QRect(0, 0, 1280, placed.top() - 1)).ratio, 1.1) << opacity;
    }
}
