// The two player screens over a playing stream, light and dark, in a desktop window, a narrow
// one and full screen: the bar lies over the video with the back button, the film strip is up
// with a card per film.
#include "app/player/M3UPlayerViewController.h"
#include "app/player/M3UVideoViewController.h"
#include "app/player/MOVOSDPlaylistView.h"
#include "app/player/MOVPlayerViewController.h"
#include "app/player/MOVVideoViewController.h"
#include "app/player/MOVView.h"

#include "Orvane/player/MOV.h"
#include "Orvane/video/MPVOGLPiPViewController.h"
#include "Orvane/video/MPVVideoSurface.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/player/screens/PlayerScreenTestSupport.h"
#include "tests/app/storage/manager/ManagerFixture.h"
#include "tests/support/ImageBytes.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

using namespace playertest;

namespace {

std::string posterPng(QColor color)
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 8));
    painter.drawEllipse(QRect(110, 40, 100, 100));
    painter.end();
    return testsupport::encodedPNG(image);
}

class PlayerScreenshotTest : public ManagerFixture, public ::testing::WithParamInterface<ui::Appearance> {
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        ManagerFixture::SetUp();
        makeManager();
        server.serve("/live.ts", channelStream(), "video/mp2t");
        ui::Theme::shared().setAppearance(GetParam());
        ui::Theme::shared().applyToApplication();
    }
    void TearDown() override
    {
        window.reset();
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
        ManagerFixture::TearDown();
    }
    QString name(const QString& what) const
    {
        return QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/player-" + what + "-" +
               (GetParam() == ui::Appearance::Dark ? "dark" : "light") + ".png";
    }
    // Three shots: a desktop window, a narrow one, then full screen.
    void shoot(const QString& what, orvane::QVPlayerViewController& video, const std::function<void()>& check)
    {
        struct Shot {
            const char* name;
            QSize size;
            bool fullScreen;
        };
        for (const Shot shot : {Shot{"1280x720", {1280, 720}, false}, Shot{"390x844", {390, 844}, false}, Shot{"fullscreen", {}, true}}) {
            SCOPED_TRACE(shot.name);
            if (shot.fullScreen)
                QTest::keyClick(window->top(), Qt::Key_F);
            else
                window->window.resize(shot.size);
            nextTurns();
            const quint64 painted = video.contentViewController()->surface()->framesPainted();
            ASSERT_TRUE(waitUntil([&] { return video.contentViewController()->surface()->framesPainted() > painted + 2; }, 10000));
            if (shot.fullScreen)
                EXPECT_TRUE(window->window.isFullScreen());
            else
                EXPECT_EQ(window->window.size(), shot.size);
            check();
            const QImage image = ui::Screenshot::grab(&window->window);
            ASSERT_TRUE(ui::Screenshot::save(image, name(what + "-" + shot.name)));
            // The video fills the screen behind the bar: the picture is not black in the middle.
            const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
            EXPECT_GT(middle.red() + middle.green() + middle.blue(), 60) << middle.name().toStdString();
        }
    }

    orvanetest::ScopedPlayerStorage storage;
    std::unique_ptr<PlayerWindow> window;
};

} // namespace

TEST_P(PlayerScreenshotTest, ChannelPlayer)
{
    const M3U::Playlist stored = insert(newPlaylist(server.url(QStringLiteral("/list.m3u"))),
                                        {channel(QStringLiteral("Test Pattern"), server.url(QStringLiteral("/live.ts")).toString())});
    M3U::PlaylistInfo info(stored, pool, manager.get());
    nextTurns();
    info.setChannel(info.channels().front());
    window = std::make_unique<PlayerWindow>();
    auto* screen = new M3UPlayerViewController(info, nullptr, pool, emptyGuide());
    window->push(screen);
    shoot(QStringLiteral("channel"), *screen->videoViewController(), [&] {
        EXPECT_EQ(window->navigation->barStyle(), ui::NavigationController::BarStyle::Transparent);
        EXPECT_FALSE(window->navigation->isNavigationBarHidden());
        EXPECT_EQ(screen->navigationItem()->leftBarButtonItems().size(), 1);
    });
}

TEST_P(PlayerScreenshotTest, FilmPlayerWithTheStripOpen)
{
    server.serve("/poster-1.png", posterPng(QColor(40, 110, 170)), "image/png");
    server.serve("/poster-3.png", posterPng(QColor(170, 80, 40)), "image/png");
    const QUrl stream = QUrl::fromLocalFile(channelStreamFile());
    auto film = [&](const QString& title, std::optional<QString> subtitle, std::optional<QUrl> artwork) {
        return orvane::MOV(title, std::move(subtitle), std::move(artwork), [stream]() -> QCoro::Task<std::optional<QUrl>> { co_return stream; });
    };
    auto* playlist = new orvane::MOVPlaylistInfo(
        QStringLiteral("Harbour Lights"),
        {film(QStringLiteral("The Lighthouse Keeper"), QStringLiteral("S1 E1"), server.url(QStringLiteral("/poster-1.png"))),
         film(QStringLiteral("A Very Long Episode Title That Needs Two Lines At Least"), QStringLiteral("S1 E2"), std::nullopt),
         film(QStringLiteral("Low Tide"), std::nullopt, server.url(QStringLiteral("/poster-3.png")))},
        0);
    window = std::make_unique<PlayerWindow>();
    auto* screen = new MOVPlayerViewController(playlist);
    window->push(screen);
    screen->playctrlInfo()->setShowPlaylist(true);
    auto* strip = screen->findChild<MOVOSDPlaylistView*>();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        return strip->cards()[0]->findChild<ui::RemoteImageView*>()->hasImage() && strip->cards()[2]->findChild<ui::RemoteImageView*>()->hasImage();
    }, 10000));
    shoot(QStringLiteral("film"), *screen->videoViewController(), [&] {
        EXPECT_TRUE(window->navigation->isNavigationBarHidden()) << "the bar hides while the strip is up";
        EXPECT_EQ(strip->cards().size(), 3);
        EXPECT_EQ(strip->panel()->geometry().bottom() + 1, strip->height());
        EXPECT_EQ(strip->panel()->height(), MOVOSDPlaylistView::panelHeight);
        EXPECT_TRUE(strip->cards()[0]->isSelected());
        EXPECT_EQ(strip->cards()[1]->titleLines().size(), 2);
        EXPECT_TRUE(strip->cards()[1]->titleLines().last().endsWith(QChar(0x2026)));
    });
}

INSTANTIATE_TEST_SUITE_P(Appearances, PlayerScreenshotTest, ::testing::Values(ui::Appearance::Light, ui::Appearance::Dark),
                         [](const auto& info) { return std::string(info.param == ui::Appearance::Dark ? "Dark" : "Light"); });
