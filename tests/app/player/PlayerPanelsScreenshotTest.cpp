// The channel panel over a black "video" at a desktop and a phone-like size, light and dark: the
// list, the information pane and the guide pane.
#include "app/player/ChannelLogoCache.h"
#include "app/player/M3UOSDPlaylistBottomBar.h"
#include "app/player/M3UOSDPlaylistNavigationBar.h"
#include "app/player/M3UOSDPlaylistView.h"
#include "app/player/PanelTopBar.h"
#include "app/player/PlaybackEPGView.h"
#include "app/player/PlaybackInfoView.h"
#include "app/player/PlaylistView.h"

#include "app/guidescreens/M3UChannelEPGProgramsListView.h"
#include "app/ui/IFSection.h"
#include "app/ui/MusicIndicator.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/player/PlayerPanelFixture.h"
#include "tests/support/Contrast.h"
#include "tests/support/ImageBytes.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace playertest;
using orvane::MPVTrack;

namespace {

struct Case {
    ui::Appearance appearance;
    QSize size;
};

class PlayerPanelsScreenshotTest : public PlayerPanelFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        PlayerPanelFixture::SetUp();
        ui::Theme::shared().setAppearance(GetParam().appearance);
        ui::Theme::shared().applyToApplication();
    }
    void TearDown() override
    {
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
        PlayerPanelFixture::TearDown();
    }
    QString path(const char* what) const
    {
        const Case& c = GetParam();
        return QStringLiteral(MIRELO_TEST_BUILD_DIR "/screenshots/player-panel-%1-%2x%3-%4.png")
            .arg(what)
            .arg(c.size.width())
            .arg(c.size.height())
            .arg(c.appearance == ui::Appearance::Dark ? "dark" : "light");
    }
    ui::AnimationsDisabled still;
};

} // namespace

TEST_P(PlayerPanelsScreenshotTest, ListInformationAndGuide)
{
    server.serve("/red.png", testsupport::pngBytes(QColor(200, 50, 40), {64, 36}), "image/png");
    server.serve("/blue.png", testsupport::pngBytes(QColor(40, 90, 200), {64, 36}), "image/png");
    QList<M3U::Channel> channels;
    const QStringList groups{"News", "Sport", "Films", "Kids"};
    for (int i = 0; i < 40; ++i) {
        M3U::Channel c = playertest::channel(i, QStringLiteral("%1 Channel %2").arg(groups[i / 10]).arg(i + 1), groups[i / 10], i % 7 == 3 ? 1 : 0);
        if (i % 3 == 0)
            c.attributes.insert(QStringLiteral("tvg-logo"), server.url(i % 2 ? "/red.png" : "/blue.png").toString());
        c.urlString = QStringLiteral("http://mia:secret@127.0.0.1:9/live/mia/secret/%1.ts#http://127.0.0.1:9/backup/%1.m3u8").arg(i);
        channels << c;
    }
    auto info = loadStored(channels);
    info->setChannel(info->channels()[4]);

    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo control;
    auto video = std::make_shared<MPVTrack>(1, MPVTrack::TrackType::video, true, false, true, false);
    video->codec = "h264";
    video->decoderDesc = "h264 (H.264 / AVC)";
    video->demuxW = 1920;
    video->demuxH = 1080;
    video->demuxFps = 25.0;
    auto english = std::make_shared<MPVTrack>(1, MPVTrack::TrackType::audio, true, false, true, false);
    english->title = "English";
    english->codec = "aac";
    english->demuxChannels = "stereo";
    english->demuxSamplerate = 48000;
    auto german = std::make_shared<MPVTrack>(2, MPVTrack::TrackType::audio, false, true, false, false);
    german->codec = "aac";
    german->demuxSamplerate = 44100;
    playback.setVideoTracks({video});
    playback.setAudioTracks({english, german});

    ui::ImageLoader loader;
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette black = host.palette();
    black.setColor(QPalette::Window, QColor(20, 24, 30));
    host.setPalette(black);
    host.setFixedSize(GetParam().size);
    auto* panel = new M3UOSDPlaylistView(*info, playback, control, pool, guide(), &loader, &host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    control.setShowPlaylist(true);

    const bool wide = GetParam().size.width() > GetParam().size.height();
    EXPECT_EQ(panel->isWideLayout(), wide);
    const QRect card = panel->card()->geometry();
    if (wide)
        EXPECT_EQ(card, QRect(10, 10, 400, GetParam().size.height() - 20));
    else
        EXPECT_EQ(card.top(), GetParam().size.height() - GetParam().size.height() / 2 + 10);
    PlaylistView* list = panel->list();
    ASSERT_TRUE(waitFor([&] {
        return list->logos()->state(server.url("/blue.png")) == ChannelLogoCache::State::loaded
            && list->logos()->state(server.url("/red.png")) == ChannelLogoCache::State::loaded;
    }));
    EXPECT_EQ(panel->navigationBar()->titleButton()->text(), "Evening TV");
    EXPECT_EQ(panel->bottomBar()->countLabel()->text(), "40 channels");
    const int rowsShown = list->viewport()->height() / list->sizeHintForRow(0);
    EXPECT_GE(rowsShown, 8);
    EXPECT_TRUE(list->indicator()->isVisible()) << "the playing channel is in view";

    const QImage listShot = ui::Screenshot::grab(&host);
    ASSERT_TRUE(ui::Screenshot::save(listShot, path("list")));
    // Beside the card the video shows untouched.
    EXPECT_EQ(listShot.pixelColor(QPoint(host.width() - 5, 5)), QColor(20, 24, 30));

    control.setShowPlayback(true);
    ASSERT_TRUE(waitFor([&] { return panel->infoPane()->findChildren<IFSection*>(QStringLiteral("trackCard")).size() == 3; }));
    EXPECT_EQ(panel->infoPane()->topBar()->titleLabel()->text(), "Info");
    ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(&host), path("info")));

    control.setShowPrograme(true);
    EXPECT_EQ(panel->guidePane()->topBar()->titleLabel()->text(), "Guide");
    EXPECT_TRUE(panel->guidePane()->programsList()->isVisible());
    ASSERT_TRUE(waitFor([&] {
        return panel->guidePane()->programsList()->state() == M3UChannelEPGProgramsListView::State::notFound;
    })) << "a channel the guide lacks: the list's empty view";
    ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(&host), path("guide")));
}

// The panels over the brightest and the darkest picture: channel names, group headers, the count
// and the information pane's texts keep 4.5 : 1 against what is rendered behind them.
TEST_P(PlayerPanelsScreenshotTest, ReadableOverWhiteAndBlackPictures)
{
    QList<M3U::Channel> channels;
    for (int i = 0; i < 30; ++i)
        channels << playertest::channel(i, QStringLiteral("Channel %1").arg(i + 1), i < 15 ? "News" : "Sport");
    auto info = loadStored(channels);
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo control;
    auto video = std::make_shared<MPVTrack>(1, MPVTrack::TrackType::video, true, false, true, false);
    video->codec = "h264";
    video->demuxW = 1920;
    video->demuxH = 1080;
    playback.setVideoTracks({video});

    QWidget host;
    host.setAutoFillBackground(true);
    host.setFixedSize(GetParam().size);
    auto* panel = new M3UOSDPlaylistView(*info, playback, control, pool, guide(), nullptr, &host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    control.setShowPlaylist(true);
    PlaylistView* list = panel->list();
    ASSERT_TRUE(waitFor([&] { return list->listModel().rowCount() > 10; }));

    for (const QColor frame : {QColor(Qt::white), QColor(Qt::black)}) {
        QPalette backdrop = host.palette();
        backdrop.setColor(QPalette::Window, frame);
        host.setPalette(backdrop);
        const QString tag = frame == Qt::white ? QStringLiteral("white") : QStringLiteral("black");

        control.setShowPlayback(false);
        QImage shot = ui::Screenshot::grab(&host);
        ASSERT_TRUE(ui::Screenshot::save(shot, path(qPrintable("list-over-" + tag))));
        int rows = 0, headers = 0;
        for (int row = 0; row < list->listModel().rowCount() && rows < 8; ++row) {
            const QRect rect = list->visualRect(list->listModel().index(row));
            if (!list->viewport()->rect().contains(rect))
                continue;
            const auto seen = testsupport::inkContrast(shot, QRect(list->viewport()->mapTo(&host, rect.topLeft()), rect.size()));
            EXPECT_GE(seen.ratio, 4.5) << "row " << row << " over " << tag.toStdString() << ": " << seen.ink.name().toStdString()
                                       << " on " << seen.backdrop.name().toStdString();
            ++(list->listModel().isHeader(row) ? headers : rows);
        }
        EXPECT_GE(rows, 4);
        EXPECT_GE(headers, 1);
        const QLabel* count = panel->bottomBar()->countLabel();
        const auto counted = testsupport::inkContrast(shot, QRect(count->mapTo(&host, QPoint(0, 0)), count->size()));
        EXPECT_GE(counted.ratio, 4.5) << "the count over " << tag.toStdString();

        control.setShowPlayback(true);
        ASSERT_TRUE(waitFor([&] { return !panel->infoPane()->findChildren<QWidget*>(QStringLiteral("trackLabel")).isEmpty(); }));
        shot = ui::Screenshot::grab(&host);
        ASSERT_TRUE(ui::Screenshot::save(shot, path(qPrintable("info-over-" + tag))));
        int values = 0;
        QList<QLabel*> texts;
        for (const char* name : {"trackLabel", "channelCard"})
            for (QWidget* part : panel->infoPane()->findChildren<QWidget*>(QLatin1String(name)))
                if (part->isVisibleTo(&host))
                    texts << part->findChildren<QLabel*>();
        for (QLabel* label : texts) {
            const auto seen = testsupport::inkContrast(shot, QRect(label->mapTo(&host, QPoint(0, 0)), label->size()));
            EXPECT_GE(seen.ratio, 4.5) << "\"" << label->text().toStdString() << "\" over " << tag.toStdString() << ": "
                                       << seen.ink.name().toStdString() << " on " << seen.backdrop.name().toStdString();
            ++values;
        }
        EXPECT_GE(values, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndAppearances, PlayerPanelsScreenshotTest,
                         ::testing::Values(Case{ui::Appearance::Light, {1280, 720}}, Case{ui::Appearance::Dark, {1280, 720}},
                                           Case{ui::Appearance::Light, {390, 844}}, Case{ui::Appearance::Dark, {390, 844}}),
                         [](const auto& info) {
                             return std::string(info.param.appearance == ui::Appearance::Dark ? "Dark" : "Light")
                                  + std::to_string(info.param.size.width());
                         });
