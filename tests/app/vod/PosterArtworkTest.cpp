// How a poster or an episode still is drawn in each appearance, read back from its pixels: a
// faint light border inside the edge in the dark appearance, a soft shadow below it in the light
// one, never both.
#include "app/vod/PosterArtwork.h"

#include "platform/ui/theme/Theme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(PosterArtworkTest, TheDarkAppearanceBordersThePosterAndTheLightOneShadowsIt)
{
    struct Case {
        const char* what;
        PosterArtwork::Placeholder placeholder;
        PosterArtwork::Shadow shadow;
    };
    const Case cases[] = {
        {"episode still", PosterArtwork::Placeholder::Show, {2, QPointF(0, 1)}},
        {"film poster", PosterArtwork::Placeholder::Film, {3, QPointF(0, 1.5)}},
    };
    const QRectF frame(10, 10, 170, 96);
    for (const Case& c : cases)
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (dark ? " dark" : " light"));
            ui::Theme::shared().setAppearance(dark ? ui::Appearance::Dark : ui::Appearance::Light);
            PosterArtwork artwork(c.placeholder, c.shadow);
            artwork.show(QStringLiteral("S01E01"), std::nullopt, frame.size().toSize()); // no address: the placeholder
            QImage canvas(190, 120, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            {
                QPainter p(&canvas);
                artwork.paint(p, frame, 1);
            }
            const int x = int(frame.center().x()) + 20; // clear of the placeholder's divider
            const int bottom = int(frame.bottom()) - 1;  // the last row of the face
            // Below the face: the shadow, in the light appearance only.
            const int shadowAlpha = qAlpha(canvas.pixel(x, bottom + 2));
            if (dark)
                EXPECT_EQ(shadowAlpha, 0);
            else
                EXPECT_GT(shadowAlpha, 8);
            // The edge row against a row well inside: lighter by the border in the dark appearance only.
            const int edge = qGray(canvas.pixel(x, bottom));
            const int inside = qGray(canvas.pixel(x, bottom - 4));
            if (dark)
                EXPECT_GT(edge, inside + 10);
            else
                EXPECT_NEAR(edge, inside, 2);
        }
    ui::Theme::shared().setAppearance(ui::Appearance::System);
}
