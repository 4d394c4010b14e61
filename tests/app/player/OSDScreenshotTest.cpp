// The on-screen display and the channel bar over a stub frame, windowed and full screen, light and
// dark: each state is checked for what shows, and saved for a person to look at.
#include "app/player/M3UChannelLabel.h"
#include "app/player/M3UOSDChannelView.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/AdjustHelper.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Orvane/video/BrightnessView.h"
#include "Orvane/video/FullscreenToggle.h"
#include "Orvane/video/OSDView.h"
#include "Orvane/video/PlaybackFailedView.h"
#include "Orvane/video/PlaybackInfoView.h"
#include "Orvane/video/PlaybackSpeedIndicator.h"
#include "Orvane/video/PlayPauseButton.h"
#include "Orvane/video/ScreenLockToggle.h"
#include "Orvane/video/VolumeView.h"
#include "Pellix/PellixView.h"

#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/player/ChannelBarTestSupport.h"
#include "tests/app/player/StillFrame.h"
#include "tests/support/Contrast.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/ImageBytes.h"

#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/RemoteImageView.h"

#include <QBuffer>

#include <QLinearGradient>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvane;
using namespace channelbartest;

namespace {

// A still "video" frame under the overlays, as the engine's output would lie there.
class StubPlayer : public playertest::StillFrame {
public:
    QList<QWidget*> overlays;
    std::optional<QColor> flat; // a frame of one colour in place of the still

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (flat)
            QPainter(this).fillRect(rect(), *flat);
        else
            playertest::StillFrame::paintEvent(event);
    }
    void resizeEvent(QResizeEvent*) override
    {
        for (QWidget* overlay : overlays)
            overlay->setGeometry(rect());
    }
};

// A round channel logo, as PNG bytes.
std::string logoPng()
{
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 30, 40));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8, 22, 64, 36), 8, 8);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Sans"), 16, QFont::Bold));
    painter.drawText(QRectF(8, 22, 64, 36), Qt::AlignCenter, QStringLiteral("NEWS"));
    painter.end();
    return testsupport::encodedPNG(image);
}

struct Shot {
    bool fullScreen;
    ui::Appearance appearance;
    QSize size() const { return fullScreen ? QSize(1280, 720) : QSize(960, 540); }
    QString tag() const
    {
        return QStringLiteral("%1-%2").arg(fullScreen ? "fullscreen" : "windowed", appearance == ui::Appearance::Dark ? "dark" : "light");
    }
};

class OSDScreenshotTest : public ::testing::TestWithParam<Shot> {
protected:
    void SetUp() override
    {
        ui::Theme::shared().setAppearance(GetParam().appearance);
        AdjustHelper::shared().setVolume(0.7);
        AdjustHelper::shared().setBrightness(0.5);
        AdjustHelper::shared().setShowSpeedUpHUD(false);
        guide.add("news.uk", "News One", "Evening Report");
        playback.setVideoSize({1920, 1080});
        playback.setSeekable(true);
        playback.setVideoProgress(0.35);
        playback.setState(PlaybackState::playing);
        server.serve("/logo.png", logoPng(), "image/png");
        info = std::make_unique<M3U::PlaylistInfo>(
            playlist("Home"),
            QList<M3U::Channel>{channel(11, "Channel News HD",
                                        {{"group-title", "News"}, {"tvg-name", "News One"},
                                         {"tvg-logo", server.url("/logo.png").toString()}})},
            QList<M3U::Recent>{});
        osd = new OSDView(playback, controls, &host);
        bar = new M3UOSDChannelView(*info, playback, controls, guide.pool, &images, &host);
        host.overlays = {osd, bar};
        host.resize(GetParam().size());
        QSignalSpy picked(&info->observed(), &M3U::PlaylistInfoObserved::channelChanged);
        EXPECT_TRUE(picked.wait(10000));
        QSignalSpy looked(bar->label(), &M3UChannelLabel::programLookedUp);
        auto* logo = bar->label()->findChild<ui::RemoteImageView*>();
        QSignalSpy logoLoaded(logo, &ui::RemoteImageView::loaded);
        host.show();
        EXPECT_TRUE(!looked.isEmpty() || looked.wait(10000));
        EXPECT_TRUE(logo->hasImage() || logoLoaded.wait(10000));
        controls.setIsLandsacpe(GetParam().fullScreen);
        // The spinner's turn is pinned so every picture is the same.
        for (auto* spinner : host.findChildren<ui::SpinnerView*>())
            spinner->setFrozenTime(0.2);
    }
    void TearDown() override { ui::Theme::shared().setAppearance(ui::Appearance::System); }

    void shoot(const QString& what)
    {
        const QImage image = ui::Screenshot::grab(&host);
        EXPECT_EQ(image.size(), GetParam().size());
        EXPECT_TRUE(ui::Screenshot::save(image, QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/osd-" + what + "-" +
                                                    GetParam().tag() + ".png"));
    }
    bool shows(QWidget* widget) const { return widget->isVisibleTo(&host); }

    ui::AnimationsDisabled still;
    testsupport::TempHome home;
    testsupport::LoopbackServer server;
    ui::ImageLoader images;
    GuideFixture guide;
    std::unique_ptr<M3U::PlaylistInfo> info;
    PlaybackInfo playback;
    PlayctrlInfo controls;
    StubPlayer host;
    OSDView* osd = nullptr;
    M3UOSDChannelView* bar = nullptr;
};

} // namespace

TEST_P(OSDScreenshotTest, ControlsAndChannelBar)
{
    const bool full = GetParam().fullScreen;
    EXPECT_EQ(shows(osd->brightnessView()), full);
    EXPECT_EQ(shows(osd->screenLockToggle()), full);
    EXPECT_EQ(shows(osd->volumeView()), full);
    EXPECT_EQ(shows(osd->fullscreenToggle()), !full);
    EXPECT_EQ(osd->fullscreenToggle()->height(), OSDView::fullscreenButtonHeight);
    EXPECT_EQ(bar->label()->titleText(), "Channel News HD");
    EXPECT_EQ(bar->label()->tagsText(), "#Home  #News  #12  #Evening Report");
    EXPECT_TRUE(bar->label()->showsLogo());
    EXPECT_TRUE(shows(bar->slider()));
    EXPECT_EQ(bar->slider()->control()->height(), 24);
    EXPECT_LT(bar->label()->geometry().bottom(), bar->slider()->geometry().top());
    EXPECT_GE(bar->slider()->geometry().bottom(), host.height() - 18 - 24 - 1);
    shoot("controls");
}

TEST_P(OSDScreenshotTest, PausedLockedAndPanelOpen)
{
    playback.setState(PlaybackState::paused);
    EXPECT_TRUE(shows(osd->playPauseButton()));
    EXPECT_FALSE(shows(osd->fullscreenToggle())); // transparent unless playing
    shoot("paused");

    playback.setState(PlaybackState::playing);
    if (!GetParam().fullScreen)
        return;
    controls.setIsVolumeViewActive(true);
    EXPECT_TRUE(shows(osd->volumeView()));
    EXPECT_EQ(osd->volumeView()->size(), QSize(40, 120));
    EXPECT_FALSE(shows(osd->brightnessView()));
    EXPECT_FALSE(shows(osd->screenLockToggle()));
    shoot("volume-open");
    controls.setIsVolumeViewActive(false);

    controls.setIsLocked(true);
    EXPECT_TRUE(shows(osd->screenLockToggle()));
    EXPECT_FALSE(shows(osd->volumeView()));
    EXPECT_FALSE(shows(osd->brightnessView()));
    shoot("locked");
}

TEST_P(OSDScreenshotTest, FailureBufferingAndBadge)
{
    playback.setError(MPVError::error(QStringLiteral(
        "Failed to open http://127.0.0.1:9/live/stream.m3u8: the server answered 403 Forbidden after three attempts, "
        "and no other link of this channel could be opened either. Check the playlist or try again later. ")
                                          .repeated(4)));
    playback.setState(PlaybackState::idle);
    EXPECT_TRUE(shows(osd->failedView()));
    EXPECT_LE(osd->failedView()->width(), 280);
    EXPECT_EQ(osd->failedView()->height(), 200);
    shoot("failure");

    playback.setError(std::nullopt);
    playback.setState(PlaybackState::playing);
    playback.setPausedForCache(true);
    playback.setBufferingState(5);
    playback.setCacheSpeed(1500000);
    EXPECT_TRUE(shows(osd->playbackInfoView()));
    EXPECT_TRUE(osd->playbackInfoView()->showsBufferingPanel());
    AdjustHelper::shared().setShowSpeedUpHUD(true);
    EXPECT_TRUE(shows(osd->speedIndicator()));
    EXPECT_EQ(osd->speedIndicator()->y(), OSDView::speedIndicatorPadding);
    shoot("buffering-badge");
    AdjustHelper::shared().setShowSpeedUpHUD(false);

    playback.setPausedForCache(false);
    playback.setState(PlaybackState::starting);
    EXPECT_EQ(osd->playbackInfoView()->size(), QSize(32, 32));
    shoot("starting");
}

// The controls over the video read as well over a white picture as over a black one: each
// symbol and text at 4.5 : 1 at least against the face it sits on.
TEST_P(OSDScreenshotTest, ControlsReadableOverWhiteAndBlackPictures)
{
    for (const QColor frame : {QColor(Qt::white), QColor(Qt::black)}) {
        host.flat = frame;
        for (const PlaybackState state : {PlaybackState::playing, PlaybackState::paused}) {
            playback.setState(state);
            QList<QWidget*> controls;
            for (QWidget* control : QList<QWidget*>{osd->fullscreenToggle(), osd->screenLockToggle(), osd->volumeView(),
                                                    osd->brightnessView(), osd->playPauseButton()})
                if (shows(control))
                    controls << control;
            ASSERT_FALSE(controls.isEmpty());
            const QImage image = ui::Screenshot::grab(&host);
            for (QWidget* control : controls) {
                const QRect area(control->mapTo(&host, QPoint(0, 0)), control->size());
                const auto seen = testsupport::inkContrast(image, area);
                EXPECT_GE(seen.ratio, 4.5) << control->metaObject()->className() << " over " << frame.name().toStdString()
                                           << ": " << seen.ink.name().toStdString() << " on " << seen.backdrop.name().toStdString();
            }
            if (state == PlaybackState::paused)
                shoot(frame == Qt::white ? "paused-over-white" : "paused-over-black");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, OSDScreenshotTest,
                         ::testing::Values(Shot{false, ui::Appearance::Light}, Shot{false, ui::Appearance::Dark},
                                           Shot{true, ui::Appearance::Light}, Shot{true, ui::Appearance::Dark}),
                         [](const auto& info) { return info.param.tag().replace('-', '_').toStdString(); });
