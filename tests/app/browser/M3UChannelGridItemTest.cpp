// The channel tile and its poster: the footer's rules as tables, and a tile following a real store.
#include "app/browser/M3UChannelGridItem.h"
#include "app/browser/M3UChannelPosterView.h"

#include "platform/ui/theme/Font.h"

#include "tests/app/browser/BrowserTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace browsertest;
using Status = M3UIndexingScreenshotStatus;

TEST(M3UChannelPosterViewTest, PlaceholderIsTheLongestWordFirstAmongEquals)
{
    const std::pair<QString, QString> cases[] = {
        {"Morning News Extra", "Morning"}, {"Alpha Bravo One", "Alpha"}, {"Single", "Single"}, {"   ", ""}, {"", ""},
        {"A  Bb", "Bb"},
    };
    for (const auto& [title, word] : cases)
        EXPECT_EQ(M3UChannelPosterView::placeholderTitle(title), word) << title.toStdString();
}

TEST(M3UChannelGridItemTest, NumberPillAndStarFollowTheirTables)
{
    const std::pair<int, QString> numbers[] = {{0, "001"}, {41, "042"}, {999, "1000"}};
    for (const auto& [index, text] : numbers)
        EXPECT_EQ(M3UChannelGridItem::numberText(index), text);

    const auto info = [](Status status, uint64_t ms) { return M3UIndexingThumbInfo{QUrl("http://127.0.0.1:1/a"), ms, status, {}, 0}; };
    const QColor green = QColor::fromRgb(0x34C759);
    QColor faded = green;
    faded.setAlphaF(0.6);
    const std::pair<std::optional<M3UIndexingThumbInfo>, std::optional<QColor>> pills[] = {
        {info(Status::success, 2000), green},
        {info(Status::success, 2001), faded},
        {info(Status::success, 4000), faded},
        {info(Status::success, 4001), QColor::fromRgb(0xFF9500)},
        {info(Status::openFileFailed, 500), QColor::fromRgb(0xFF3B30)},
        {std::nullopt, std::nullopt}, // dotted outline
    };
    for (const auto& [thumbInfo, color] : pills)
        EXPECT_EQ(M3UChannelGridItem::thumbStatusColor(thumbInfo), color);

    EXPECT_TRUE(M3UChannelGridItem::showsStar(1));
    EXPECT_TRUE(M3UChannelGridItem::showsStar(7));
    EXPECT_FALSE(M3UChannelGridItem::showsStar(0));
    EXPECT_FALSE(M3UChannelGridItem::showsStar(-1));
}

TEST(M3UChannelGridItemTest, TheFooterStaysBelowThePosterAtEveryItemWidth)
{
    // Item sizes of the narrow phone grid, the desktop grid and a wide one.
    for (const QSize size : {QSize(177, 157), QSize(241, 214), QSize(400, 355)}) {
        M3UChannelGridItem tile(nullptr);
        M3U::Channel channel;
        channel.title = "News";
        channel.urlString = "http://127.0.0.1:9/news.ts";
        tile.configure(channel, M3U::Playlist{});
        tile.resize(size);
        tile.show();
        QCoreApplication::processEvents();
        QWidget* footer = nullptr;
        for (QWidget* child : tile.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != &tile.poster())
                footer = child;
        ASSERT_TRUE(footer);
        EXPECT_EQ(tile.size(), size); // the grid's item size, not what the footer would like
        EXPECT_GE(footer->y(), tile.poster().geometry().bottom()) << size.width();
        EXPECT_LE(footer->geometry().bottom(), tile.height()) << size.width();
        EXPECT_GE(footer->height(), QFontMetrics(footer->font()).height()) << size.width(); // the title at least
    }
}

TEST(M3UChannelGridItemTest, TheProgrammeIsCutShortOnlyWhenItOverrunsItsLines)
{
    const QFont font = ui::Font::preferred(ui::TextStyle::Callout);
    const qreal width = 160;
    const QString longLatin = "The Late Late Evening Film Of The Week In Colour";
    const QString longChinese = "晚间新闻晚间新闻晚间新闻晚间新闻晚间新闻晚间新闻晚间新闻";
    struct Case {
        QString program;
        int lines;
        bool whole;
    };
    // Faces other than the footer's own (Chinese, Arabic) set taller lines: they still fit one.
    const Case cases[] = {
        {"Morning Show", 1, true}, {"纪录片", 1, true}, {"晚间新闻", 1, true}, {"برنامج المساء", 1, true},
        {longLatin, 2, false},     {longLatin, 1, false}, {longChinese, 1, false}, {longChinese, 3, true},
    };
    for (const Case& c : cases) {
        const QString shown = M3UChannelGridItem::programLines(c.program, font, width, c.lines);
        if (c.whole) {
            EXPECT_EQ(shown.toStdString(), c.program.toStdString()) << c.lines;
            continue;
        }
        EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
        EXPECT_TRUE(c.program.startsWith(shown.chopped(1).trimmed())) << shown.toStdString();
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(shown.mid(shown.lastIndexOf(u' ') + 1)), width + 0.5);
    }
}

namespace {
bool waitUntilHas(const M3UChannelGridItem& tile)
{
    return orvanetest::waitUntil([&] { return tile.poster().hasThumbnailImage() && tile.thumbInfo().has_value(); }, 10000);
}
} // namespace

class M3UChannelGridItemStoreTest : public BrowserFixture {};

TEST_F(M3UChannelGridItemStoreTest, ATileFollowsItsOwnLinksInTheStore)
{
    server.serve("/logo.png", png({64, 64}, Qt::blue), "image/png");
    const QUrl a = server.url("/a.ts"), b = server.url("/b.ts");
    const M3U::Channel news = channel(0, "Morning News", a.toString() + "#" + b.toString(),
                                      {{"tvg-logo", server.url("/logo.png").toString()}});
    M3U::PlaylistInfo info(playlist(), {news}, {});
    M3UIndexingStore store(info);
    M3UChannelGridItem tile(&store);
    tile.resize(240, 220);
    tile.configure(news, info.playlist());
    EXPECT_FALSE(tile.poster().thumbnailURL());
    EXPECT_FALSE(tile.thumbInfo());
    EXPECT_EQ(tile.poster().logoURL(), server.url("/logo.png"));

    // A picture of the second link: it beats the logo.
    QSignalSpy settled(&tile.poster(), &M3UChannelPosterView::imageSettled);
    thumbnail(store, b, Qt::darkGreen, 3000);
    ASSERT_TRUE(tile.poster().thumbnailURL());
    EXPECT_EQ(tile.poster().thumbnailURL()->fileName(), M3UIndexingThumbInfo::key(b) + ".png");
    ASSERT_TRUE(settled.count() > 0 || settled.wait(10000));
    EXPECT_TRUE(waitUntilHas(tile));
    EXPECT_EQ(tile.thumbInfo()->loadingTime, 3000u);

    // A result for another channel's link leaves this tile alone.
    const int before = int(settled.size());
    store.didIndex({server.url("/other.ts"), 1, Status::success, {}, 0});
    EXPECT_EQ(int(settled.size()), before);

    // The thumbnail setting off: no picture, no indicator, the result is still known.
    M3U::Playlist plain = info.playlist();
    plain.configuration.shouldShowChannelThumbnail = false;
    tile.configure(news, plain);
    EXPECT_FALSE(tile.poster().thumbnailURL());
    EXPECT_FALSE(tile.showsThumbStatus());
    EXPECT_TRUE(tile.thumbInfo());
}

TEST_F(M3UChannelGridItemStoreTest, BusyWhileALinkIsProbedAndNoProgramWithoutAGuide)
{
    testsupport::LoopbackServer::Reply slow;
    slow.delayMs = 3000;
    server.serve("/slow.ts", slow);
    const QUrl a = server.url("/a.ts"), slowLink = server.url("/slow.ts");
    const M3U::Channel tv = channel(3, "Two Links", a.toString() + "#" + slowLink.toString(), {{"tvg-name", "Nobody"}});
    M3U::PlaylistInfo info(playlist(), {tv}, {});
    M3UIndexingStore store(info);
    M3UChannelGridItem tile(&store);
    QSignalSpy looked(&tile, &M3UChannelGridItem::programLookedUp);
    tile.configure(tv, info.playlist());
    tile.show();
    ASSERT_TRUE(looked.count() > 0 || looked.wait(10000));
    EXPECT_EQ(tile.programText(), "No Program");

    QSignalSpy indexing(&store, &M3UIndexingStore::currentIndexingURLsChanged);
    store.regenerateThumbnail(tv);
    ASSERT_TRUE(indexing.count() > 0 || indexing.wait(10000));
    EXPECT_TRUE(tile.poster().process());
}

// A logo casts its own soft shadow on the poster: below it, never above it, where its frame cuts it.
TEST_F(M3UChannelGridItemStoreTest, TheLogoCastsItsShadowBelowItNotAbove)
{
    server.serve("/white.png", png({64, 64}, Qt::white), "image/png");
    const M3U::Channel news = channel(0, "News", server.url("/a.ts").toString(), {{"tvg-logo", server.url("/white.png").toString()}});
    M3UChannelPosterView poster;
    poster.resize(240, poster.heightForWidth(240));
    QSignalSpy settled(&poster, &M3UChannelPosterView::imageSettled);
    poster.setContent(false, news, std::nullopt);
    poster.show();
    ASSERT_TRUE(settled.count() > 0 || settled.wait(10000));
    ASSERT_TRUE(poster.hasLogoImage());
    const QImage image = poster.grab().toImage();
    const QRectF box = poster.boxRect();
    const int x = int(box.center().x());
    const int top = int(std::lround(box.center().y() - 32));
    const int bottom = top + 64;
    const auto gray = [&](int y) { return qGray(image.pixel(x, y)); };
    EXPECT_LT(gray(bottom + 1), gray(bottom + 22) - 4) << "shadow below the logo";
    EXPECT_NEAR(gray(top - 2), gray(top - 22), 2) << "none above it";
}
