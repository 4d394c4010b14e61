#include "KitTestSupport.h"

#include "platform/ui/images/SymbolImage.h"

#include <QFile>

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
