// The channel player view and the film bar over a still frame, windowed (wide and narrow) and
// full screen, list closed and open, light and dark: each state is checked for what shows, and
// saved for a person to look at.
#include "app/player/M3UChannelLabel.h"
#include "app/player/M3UOSDChannelView.h"
#include "app/player/M3UOSDPlaylistView.h"
#include "app/player/M3UPlayerView.h"
#include "app/player/M3UVideoPlayerView.h"
#include "app/player/MOVOSDVideoInfoView.h"
#include "app/player/MOVVideoInfoLabel.h"
#include "app/player/PlaylistView.h"
#include "app/player/PlaylistViewModel.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/MOV.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Pellix/PellixView.h"

#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/player/PlayerPanelFixture.h"
#include "tests/app/player/StillFrame.h"
#include "tests/support/ImageBytes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace playertest;

namespace {

struct Shot {
    QSize size;
    bool fullScreen;
    ui::Appearance appearance;
    QString tag() const
    {
        return QStringLiteral("%1-%2x%3-%4")
            .arg(fullScreen ? "fullscreen" : "windowed")
            .arg(size.width())
            .arg(size.height())
            .arg(appearance == ui::Appearance::Dark ? "dark" : "light");
    }
};

class PlayerViewScreenshotTest : public PlayerPanelFixture, public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override
    {
        PlayerPanelFixture::SetUp();
        ui::Theme::shared().setAppearance(GetParam().appearance);
        ui::Theme::shared().applyToApplication();
        playback.setSeekable(true);
        playback.setVideoProgress(0.35);
        // Full screen is the player's landscape on the desktop: the control state says so.
        control.setIsLandsacpe(GetParam().fullScreen);
    }
    void TearDown() override
    {
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
        PlayerPanelFixture::TearDown();
    }
    void shoot(QWidget& widget, const QString& what)
    {
        const QImage image = ui::Screenshot::grab(&widget);
        EXPECT_EQ(image.size(), GetParam().size);
        EXPECT_TRUE(ui::Screenshot::save(image, QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/player-view-" + what +
                                                    "-" + GetParam().tag() + ".png"));
    }

    ui::AnimationsDisabled still;
    ui::ImageLoader images;
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo control;
};

} // namespace

TEST_P(PlayerViewScreenshotTest, ChannelPlayerViewWithTheListClosedAndOpen)
{
    server.serve("/logo.png", testsupport::pngBytes(QColor(200, 40, 50), {80, 45}), "image/png");
    QList<M3U::Channel> channels;
    const QStringList groups{"News", "Sport", "Films"};
    for (int i = 0; i < 30; ++i) {
        M3U::Channel c = playertest::channel(i, QStringLiteral("%1 Channel %2").arg(groups[i / 10]).arg(i + 1), groups[i / 10]);
        c.attributes.insert(QStringLiteral("tvg-logo"), server.url("/logo.png").toString());
        channels << c;
    }
    auto info = loadStored(channels);
    info->setChannel(info->channels()[2]);

    auto* frame = new StillFrame;
    GuideScreenServices services = guide();
    services.images = &images;
    M3UPlayerView view(*info, control, playback, nullptr, frame, pool, services);
    view.resize(GetParam().size);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    M3UChannelLabel* label = view.videoPage()->channelBar()->label();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(waitFor([&] { return label->titleText() == "News Channel 3"; }));
    auto* logo = label->findChild<ui::RemoteImageView*>();
    ASSERT_TRUE(waitFor([&] { return logo->hasImage(); }));

    const int height = GetParam().size.height();
    const bool belowTheVideo = !GetParam().fullScreen && !M3UOSDPlaylistView::isWide(QSizeF(GetParam().size));
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), GetParam().size));
    EXPECT_TRUE(view.videoPage()->channelBar()->isVisibleTo(&view));
    EXPECT_TRUE(view.videoPage()->channelBar()->showsSlider());
    shoot(view, "channel-closed");

    control.setShowPlaylist(true);
    M3UOSDPlaylistView* panel = view.playlistPanel();
    ASSERT_TRUE(waitFor([&] { return panel->list()->listModel().rowCount() == 33; })); // three groups, ten channels each
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_EQ(panel->isWideLayout(), !belowTheVideo);
    EXPECT_EQ(frame->height(), belowTheVideo ? height / 2 : height);
    const QRect card(panel->card()->mapTo(&view, QPoint(0, 0)), panel->card()->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), GetParam().size).contains(card));
    if (belowTheVideo) {
        EXPECT_GE(card.top(), height / 2);
    }
    EXPECT_FALSE(label->isVisible()) << "the channel label steps back while the list is open";
    shoot(view, "channel-open");
}

TEST_P(PlayerViewScreenshotTest, FilmBarWithTheListClosedAndOpen)
{
    server.serve("/poster.png", testsupport::pngBytes(QColor(40, 110, 170), {120, 180}), "image/png");
    orvane::MOVPlaylistInfo films(QStringLiteral("Series"),
                                  {orvane::MOV(QStringLiteral("The Long Way Home"), QStringLiteral("Season 1, Episode 3: The Bridge"),
                                               server.url("/poster.png"), {})},
                                  0);
    StillFrame frame;
    auto* bar = new MOVOSDVideoInfoView(films, playback, control, {}, &images, &frame);
    frame.resize(GetParam().size);
    bar->setGeometry(frame.rect());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_NE(bar->label(), nullptr);
    ASSERT_TRUE(waitFor([&] { return bar->label()->showsArtwork(); }));
    EXPECT_EQ(bar->label()->titleText(), "The Long Way Home");
    EXPECT_TRUE(bar->showsLabel());
    EXPECT_TRUE(bar->showsSlider());
    shoot(frame, "film-closed");

    control.setShowPlaylist(true);
    EXPECT_FALSE(bar->showsLabel()) << "transparent in its place";
    EXPECT_NE(bar->label(), nullptr);
    EXPECT_TRUE(bar->showsSlider());
    shoot(frame, "film-open");
}

INSTANTIATE_TEST_SUITE_P(Shots, PlayerViewScreenshotTest,
                         ::testing::Values(Shot{{960, 540}, false, ui::Appearance::Light}, Shot{{960, 540}, false, ui::Appearance::Dark},
                                           Shot{{420, 840}, false, ui::Appearance::Light}, Shot{{420, 840}, false, ui::Appearance::Dark},
                                           Shot{{1280, 720}, true, ui::Appearance::Light},
                                           Shot{{1280, 720}, true, ui::Appearance::Dark}),
                         [](const ::testing::TestParamInfo<Shot>& shot) { return shot.param.tag().replace('-', '_').toStdString(); });
