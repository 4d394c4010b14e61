#include "KitTestSupport.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/testing/Screenshot.h"

#include <QFile>
#include <QHash>
#include <QPainter>

#include <cstdlib>

using namespace ui;

TEST(SymbolImageTest, EveryNameResolvesToAShippedIcon)
{
    const QStringList names = SymbolImage::names();
    EXPECT_GT(names.size(), 60);
    for (const QString& name : names) {
        auto image = SymbolImage::named(name);
        ASSERT_TRUE(image) << name.toStdString();
        EXPECT_TRUE(QFile::exists(image->resourcePath())) << name.toStdString();
    }
    EXPECT_FALSE(SymbolImage::named("no.such.symbol"));
}

TEST(SymbolImageTest, TintReplacesTheIconsOwnColour)
{
    const QImage image = SymbolImage::named("circle.fill")->withTint(QColor(255, 0, 0)).pixmap(32).toImage();
    const QColor centre = image.pixelColor(16, 16);
    EXPECT_EQ(centre.red(), 255);
    EXPECT_EQ(centre.green(), 0);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // outside the disc stays clear
}

TEST(SymbolImageTest, HierarchicalColourWinsOverPalette)
{
    auto both = SymbolImage::system("star.fill", QColor(Qt::green), {QColor(Qt::white), QColor(Qt::blue)}, 20.0,
                                    SymbolImage::Weight::Heavy);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->tint(), QColor(Qt::green));
    EXPECT_TRUE(both->paletteColors().isEmpty());
    EXPECT_EQ(both->pointSize(), 20.0);
    EXPECT_EQ(both->weight(), SymbolImage::Weight::Heavy);
    auto palette = SymbolImage::system("star.fill", std::nullopt, {QColor(Qt::white), QColor(Qt::blue)});
    EXPECT_EQ(palette->tint(), QColor(Qt::white));
    EXPECT_FALSE(SymbolImage::system("missing", QColor(Qt::green)));
}

// Names that mean two states of one thing (outline and filled, on and off, locked and open) draw
// two different pictures: a filter button, a lock or a sync mark shows which state it is in.
TEST(SymbolImageTest, TwoStatesOfASymbolDrawTwoPictures)
{
    const QList<QPair<QString, QString>> pairs{
        {"pause", "pause.fill"},
        {"lock", "lock.fill"},
        {"lock", "lock.open"},
        {"popcorn", "popcorn.fill"},
        {"line.3.horizontal.decrease.circle", "line.3.horizontal.decrease.circle.fill"},
        {"icloud", "icloud.fill"},
        {"icloud.slash", "icloud.slash.fill"},
        {"icloud", "icloud.slash"},
        {"star", "star.fill"},
        {"circle", "circle.fill"},
        {"play.fill", "pause.fill"},
        {"speaker.wave.2.fill", "speaker.slash.fill"},
    };
    constexpr int side = 48;
    QImage sheet(side * 2 + 12, (side + 6) * int(pairs.size()), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int row = 0; row < pairs.size(); ++row) {
        const auto& [first, second] = pairs[row];
        const QImage a = SymbolImage::named(first)->pixmap(side).toImage();
        const QImage b = SymbolImage::named(second)->pixmap(side).toImage();
        painter.drawImage(0, row * (side + 6), a);
        painter.drawImage(side + 12, row * (side + 6), b);
        // Pixels whose coverage differs clearly, not antialiasing noise.
        int differing = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (std::abs(a.pixelColor(x, y).alpha() - b.pixelColor(x, y).alpha()) > 128)
                    ++differing;
        EXPECT_GT(differing, side * side / 20) << first.toStdString() << " / " << second.toStdString();
    }
    painter.end();
    EXPECT_TRUE(Screenshot::save(sheet, QStringLiteral(MIRELO_TEST_BUILD_DIR "/screenshots/symbol-states.png")));
}

// A symbol named for its circle draws the circle: a removal's "minus.circle" once showed a bare bar.
TEST(SymbolImageTest, ACircledSymbolDrawsItsRing)
{
    constexpr int side = 48;
    for (const char* name : {"circle", "minus.circle", "info.circle", "xmark.circle.fill", "checkmark.circle.fill"}) {
        const QImage image = SymbolImage::named(QString::fromLatin1(name))->pixmap(side).toImage();
        int topOfRing = 0;
        for (int y = 0; y < side / 8; ++y)
            topOfRing = std::max(topOfRing, image.pixelColor(side / 2, y).alpha());
        EXPECT_GT(topOfRing, 128) << name;
    }
}

// Where a filled and an outline name share a picture, it is on purpose a synonym, not a state.
TEST(SymbolImageTest, OnlySynonymsShareAPicture)
{
    QHash<QString, QStringList> byFile;
    for (const QString& name : SymbolImage::names())
        byFile[SymbolImage::named(name)->resourcePath()] << name;
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
        QStringList names = it.value();
        names.sort();
        for (const QString& name : names) {
            for (const char* state : {".fill", ".slash", ".open"}) {
                if (!name.endsWith(QLatin1String(state)))
                    continue;
                const QString other = name.chopped(int(qstrlen(state)));
                EXPECT_FALSE(names.contains(other)) << name.toStdString() << " and " << other.toStdString() << " share "
                                                    << it.key().toStdString();
            }
        }
    }
}
