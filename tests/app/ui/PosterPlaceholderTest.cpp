// What the stand-in posters draw, read back from their pixels: the dark fill, the symbol's half,
// the divider and the name kept to its own part, the same in either appearance.
#include "app/ui/PosterPlaceholder.h"

#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Theme.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

const QRgb posterFill = qRgb(0x1C, 0x1C, 0x1C);
const QRgb dividerOverFill = qRgb(62, 62, 64); // the dark separator (0x545458 at 60 %) over the fill

// The placeholder shown on its own at `size` and grabbed.
QImage drawn(PosterPlaceholder::Kind kind, const QString& name, QSize size)
{
    std::unique_ptr<PosterPlaceholder> poster;
    if (kind == PosterPlaceholder::Kind::Film)
        poster = std::make_unique<FilmPosterPlaceholder>(name);
    else
        poster = std::make_unique<ShowPosterPlaceholder>(name);
    poster->setFixedSize(size);
    poster->show();
    return ui::Screenshot::grab(poster.get()).convertToFormat(QImage::Format_RGB32);
}

// Whether two colours agree within the rounding of a blend.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// Pixels of `area` lighter than the fill: the symbol's or the name's ink.
int inked(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qRed(image.pixel(x, y)) > 0x1C + 8)
                ++count;
    return count;
}

class PosterPlaceholderTest : public ::testing::Test {
protected:
    void TearDown() override { ui::Theme::shared().setAppearance(ui::Appearance::System); }
};

} // namespace

// A 120 × 180 film poster: the symbol centred in the 135 points above the divider, the divider
// on row 135, the name in the 44-point band below it.
TEST_F(PosterPlaceholderTest, FilmKeepsTheSymbolAboveTheDividerAndTheNameInItsBand)
{
    const QSize size(120, 180);
    const QRect symbolSquare(60 - 27, 67 - 27, 54, 54);
    const QRect band(0, 136, 120, 44);
    const QRect between(0, symbolSquare.bottom() + 2, 120, 135 - symbolSquare.bottom() - 2);

    struct Case {
        const char* name;
        bool nameInked;
    };
    for (const Case& c : {Case{"The Long Voyage Home", true}, Case{"", false},
                          Case{"A name far too long for the band under the symbol, which wraps line after line after line "
                               "and would climb over the divider and the symbol if it were not cut at the band",
                               true}}) {
        SCOPED_TRACE(c.name);
        const QImage image = drawn(PosterPlaceholder::Kind::Film, QString::fromUtf8(c.name), size);
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(image.pixel(1, 1), posterFill);
        EXPECT_EQ(image.pixel(118, 178), posterFill);
        EXPECT_GT(inked(image, symbolSquare), 200) << "the film symbol";
        for (int x : {0, 60, 119})
            EXPECT_TRUE(near(image.pixel(x, 135), dividerOverFill)) << x << " " << QColor(image.pixel(x, 135)).name().toStdString();
        EXPECT_EQ(inked(image, band) > 0, c.nameInked);
        EXPECT_EQ(inked(image, between), 0) << "nothing between the symbol and the divider";
        EXPECT_EQ(inked(image, QRect(0, 0, 120, symbolSquare.top())), 0) << "nothing above the symbol";
    }
}

// A 320 × 180 series poster: the symbol in the left half, the divider down the middle, the name
// in the right half.
TEST_F(PosterPlaceholderTest, ShowPutsTheSymbolAndTheNameEitherSideOfAVerticalDivider)
{
    const QImage image = drawn(PosterPlaceholder::Kind::Show, QStringLiteral("Harbour Lights"), QSize(320, 180));
    EXPECT_EQ(image.pixel(1, 1), posterFill);
    for (int y : {0, 90, 179})
        EXPECT_TRUE(near(image.pixel(160, y), dividerOverFill)) << y << " " << QColor(image.pixel(160, y)).name().toStdString();
    EXPECT_GT(inked(image, QRect(80 - 27, 90 - 27, 54, 54)), 200) << "the film symbol";
    EXPECT_EQ(inked(image, QRect(0, 0, 160, 90 - 27)), 0);
    EXPECT_GT(inked(image, QRect(161, 0, 159, 180)), 0) << "the name";
    const QImage empty = drawn(PosterPlaceholder::Kind::Show, QString(), QSize(320, 180));
    EXPECT_EQ(inked(empty, QRect(161, 0, 159, 180)), 0);
}

TEST_F(PosterPlaceholderTest, LightAndDarkAppearancesDrawTheSamePixels)
{
    for (PosterPlaceholder::Kind kind : {PosterPlaceholder::Kind::Film, PosterPlaceholder::Kind::Show}) {
        ui::Theme::shared().setAppearance(ui::Appearance::Light);
        const QImage light = drawn(kind, QStringLiteral("Harbour Lights"), QSize(200, 180));
        ui::Theme::shared().setAppearance(ui::Appearance::Dark);
        const QImage dark = drawn(kind, QStringLiteral("Harbour Lights"), QSize(200, 180));
        EXPECT_EQ(light, dark) << (kind == PosterPlaceholder::Kind::Film ? "film" : "show");
    }
}
