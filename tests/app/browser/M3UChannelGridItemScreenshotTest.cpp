// Tiles at desktop width, light and dark: a thumbnail with a star, the word placeholder with a
// dotted pill, a busy overlay over a thumbnail, and a logo over its blurred backdrop.
#include "app/browser/M3UChannelGridItem.h"
#include "app/browser/M3UChannelPosterView.h"

#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/browser/BrowserTestSupport.h"

#include <QGridLayout>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace browsertest;

class M3UChannelGridItemScreenshotTest : public BrowserFixture, public ::testing::WithParamInterface<ui::Appearance> {
protected:
    void SetUp() override
    {
        ui::Theme::shared().setAppearance(GetParam());
        ui::Theme::shared().applyToApplication();
    }
    void TearDown() override
    {
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
    }
    ui::AnimationsDisabled still;
};

TEST_P(M3UChannelGridItemScreenshotTest, FourKindsOfTile)
{
    const bool dark = GetParam() == ui::Appearance::Dark;
    server.serve("/logo.png", png({120, 80}, QColor(200, 60, 40)), "image/png");
    testsupport::LoopbackServer::Reply slow;
    slow.delayMs = 4000;
    server.serve("/busy.ts", slow);
    const QUrl shot = server.url("/shot.ts"), busy = server.url("/busy.ts"), busyShot = server.url("/busy-shot.ts");
    const QList<M3U::Channel> channels{
        channel(0, "Morning News Extra", shot.toString(), {{"tvg-logo", server.url("/logo.png").toString()}}, 1),
        channel(41, "Alpha Bravo One", server.url("/none.ts").toString(), {{"tvg-logo", "not a url"}}),
        channel(998, "Busy Channel", busyShot.toString() + "#" + busy.toString()),
        channel(7, "Logo Only", server.url("/logo-only.ts").toString(), {{"tvg-logo", server.url("/logo.png").toString()}}),
    };
    M3U::PlaylistInfo info(playlist(), channels, {});
    M3UIndexingStore store(info, nullptr, std::chrono::seconds(10));
    thumbnail(store, shot, QColor(30, 110, 170), 900);
    thumbnail(store, busyShot, QColor(120, 40, 140), 5000);
    store.didIndex({server.url("/logo-only.ts"), 300, M3UIndexingScreenshotStatus::openFileFailed, {}, 0});

    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ui::Theme::shared().palette().background);
    window.setPalette(palette);
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(16);
    QList<M3UChannelGridItem*> tiles;
    int settledNeeded = 0;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int i = 0; i < channels.size(); ++i) {
        auto* tile = new M3UChannelGridItem(&store);
        tile->setFixedWidth(260);
        spies.push_back(std::make_unique<QSignalSpy>(&tile->poster(), &M3UChannelPosterView::imageSettled));
        tile->configure(channels[i], info.playlist());
        grid->addWidget(tile, i / 2, i % 2);
        tiles << tile;
    }
    settledNeeded = 3; // two thumbnails and one logo; the second tile has nothing to load
    QSignalSpy probing(&store, &M3UIndexingStore::currentIndexingURLsChanged);
    store.regenerateThumbnail(channels[2]);
    ASSERT_TRUE(probing.count() > 0 || probing.wait(10000));
    window.resize(580, 0);
    window.show();
    ASSERT_TRUE(orvanetest::waitUntil([&] {
        int settled = 0;
        for (const auto& spy : spies)
            settled += spy->isEmpty() ? 0 : 1;
        return settled >= settledNeeded;
    }, 10000));

    EXPECT_TRUE(tiles[0]->poster().hasThumbnailImage());
    EXPECT_FALSE(tiles[1]->poster().logoURL());
    EXPECT_FALSE(tiles[1]->thumbInfo()); // dotted pill
    EXPECT_TRUE(tiles[2]->poster().process());
    EXPECT_TRUE(tiles[3]->poster().hasLogoImage());
    for (auto* tile : tiles) {
        const QRectF box = tile->poster().boxRect();
        EXPECT_NEAR(box.width() / box.height(), 16.0 / 9.0, 0.02);
        EXPECT_EQ(box.width(), 260 - 2 * M3UChannelPosterView::shadowMargin);
        EXPECT_LE(box.bottom(), tile->poster().height());
    }
    EXPECT_EQ(tiles[2]->programText(), "No Program");

    const QImage image = ui::Screenshot::grab(&window);
    ASSERT_TRUE(ui::Screenshot::save(image, QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/channel-tiles-" +
                                                (dark ? "dark" : "light") + ".png"));
    // The thumbnail's colour shows in the first box; the busy box is dimmed.
    const QRectF first = tiles[0]->poster().boxRect().translated(tiles[0]->poster().mapTo(&window, QPoint(0, 0)));
    const QColor centre = image.pixelColor(first.center().toPoint() + QPoint(0, -30));
    EXPECT_NEAR(centre.blue(), 170, 20);
}

INSTANTIATE_TEST_SUITE_P(Appearances, M3UChannelGridItemScreenshotTest,
                         ::testing::Values(ui::Appearance::Light, ui::Appearance::Dark),
                         [](const auto& info) { return std::string(info.param == ui::Appearance::Dark ? "Dark" : "Light"); });
