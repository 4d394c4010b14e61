// The information sheet's card, read back from its pixels over a black backdrop: its size, its
// colour in either appearance, the dark appearance's hairline, and the texts it writes.
#include "app/playlists/M3UPlaylistCard.h"

#include "app/ui/ParallaxEffect.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"
#include "tests/support/TestClock.h"

#include <QImage>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

const QPoint cardOrigin(20, 20);

class PlaylistCardTest : public ::testing::Test {
protected:
    void TearDown() override { ui::Theme::shared().setAppearance(ui::Appearance::System); }

    M3U::Playlist playlist(qint64 color, const QString& title = QStringLiteral("News"))
    {
        M3U::Playlist p;
        p.title = title;
        p.color = color;
        p.url = QUrl(QStringLiteral("http://tv.test/list.m3u"));
        p.updated = clock->now().addSecs(-30);
        return p;
    }

    // The card at (20, 20) on a black 240 × 160 backdrop (its room for the tilt round it), grabbed.
    QImage drawn(const M3U::Playlist& p, ui::Appearance appearance)
    {
        ui::Theme::shared().setAppearance(appearance);
        QWidget backdrop;
        backdrop.setFixedSize(240, 160);
        backdrop.setAutoFillBackground(true);
        QPalette black = backdrop.palette();
        black.setColor(QPalette::Window, Qt::black);
        backdrop.setPalette(black);
        auto* card = new M3UPlaylistCard(p, &backdrop);
        card->move(cardOrigin - card->cardRect().topLeft());
        backdrop.show();
        EXPECT_EQ(card->cardRect().size(), QSize(200, 120));
        return ui::Screenshot::grab(&backdrop).convertToFormat(QImage::Format_RGB32);
    }

    testsupport::ScopedTestClock clock;
    ui::AnimationsDisabled still;
};

QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(cardOrigin + QPoint(x, y));
}

// Whether two colours agree within the rounding of a blend.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 && std::abs(qBlue(a) - qBlue(b)) <= 3;
}

std::string hex(QRgb c)
{
    return QColor(c).name().toStdString();
}

} // namespace

// An empty spot of the card (right of the title, above the texts) in the card colour: blue for
// none, the stored 0xRRGGBB otherwise, opaque in the light appearance and at 40 % in the dark.
TEST_F(PlaylistCardTest, FillsWithThePlaylistColourOpaqueInLightAndAtFortyPercentInDark)
{
    struct Case {
        qint64 color;
        ui::Appearance appearance;
        QRgb expected;
    };
    const Case cases[] = {
        {0, ui::Appearance::Light, qRgb(0x0A, 0x84, 0xFF)},
        {0, ui::Appearance::Dark, qRgb(4, 53, 102)},
        {0xFF0000, ui::Appearance::Light, qRgb(255, 0, 0)},
        {0xFF0000, ui::Appearance::Dark, qRgb(102, 0, 0)},
    };
    for (const Case& c : cases) {
        const QImage image = drawn(playlist(c.color), c.appearance);
        SCOPED_TRACE(testing::Message() << std::hex << c.color << (c.appearance == ui::Appearance::Dark ? " dark" : " light"));
        for (QPoint p : {QPoint(170, 60), QPoint(100, 60), QPoint(185, 100)})
            EXPECT_TRUE(near(at(image, p.x(), p.y()), c.expected)) << p.x() << "," << p.y() << " " << hex(at(image, p.x(), p.y()));
        EXPECT_EQ(at(image, 0, 0), qRgb(0, 0, 0)) << "the rounded corner shows the backdrop";
        EXPECT_EQ(image.pixel(cardOrigin + QPoint(202, 60)), qRgb(0, 0, 0)) << "nothing outside the 200-point width";
        EXPECT_EQ(image.pixel(cardOrigin + QPoint(100, 122)), qRgb(0, 0, 0)) << "nothing below the 120-point height";
    }
}

// A red card's green channel is zero wherever nothing white is drawn. Across each edge (a few
// points either side, as the tilt moves it by a point or so) the dark appearance shows its
// hairline and the light appearance nothing.
TEST_F(PlaylistCardTest, OnlyTheDarkAppearanceDrawsAHairlineInsideTheEdge)
{
    const QImage dark = drawn(playlist(0xFF0000), ui::Appearance::Dark);
    const QImage light = drawn(playlist(0xFF0000), ui::Appearance::Light);
    const auto greenAcross = [](const QImage& image, QPoint edge, QPoint inward) {
        int most = 0;
        for (int step = -3; step <= 3; ++step) {
            const QPoint p = edge + inward * step;
            most = std::max(most, qGreen(at(image, p.x(), p.y())));
        }
        return most;
    };
    struct Probe {
        QPoint edge, inward;
    };
    for (const Probe& probe : {Probe{{100, 0}, {0, 1}}, Probe{{199, 60}, {-1, 0}}, Probe{{140, 119}, {0, -1}}}) {
        SCOPED_TRACE(testing::Message() << probe.edge.x() << "," << probe.edge.y());
        EXPECT_GT(greenAcross(dark, probe.edge, probe.inward), 5);
        EXPECT_EQ(greenAcross(light, probe.edge, probe.inward), 0);
    }
    EXPECT_EQ(qGreen(at(dark, 100, 6)), 0) << "the hairline is one point wide";
}

// The tilt brings one corner nearer and magnifies the edges beside it a little past the card's
// rectangle: the hairline still shows all along every edge, near ones included.
TEST_F(PlaylistCardTest, TheHairlineShowsWholeAlongEveryEdgeUnderTheTilt)
{
    const QImage dark = drawn(playlist(0xFF0000), ui::Appearance::Dark);
    const auto hairlineAcross = [&](QPoint edge, QPoint inward) {
        int most = 0;
        for (int step = -4; step <= 4; ++step) {
            const QPoint p = edge + inward * step;
            most = std::max(most, qGreen(at(dark, p.x(), p.y())));
        }
        return most;
    };
    struct Edge {
        const char* name;
        QPoint from, along, inward;
        int length;
    };
    const Edge edges[] = {
        {"top", {0, 0}, {1, 0}, {0, 1}, 200},
        {"bottom", {0, 119}, {1, 0}, {0, -1}, 200},
        {"left", {0, 0}, {0, 1}, {1, 0}, 120},
        {"right", {199, 0}, {0, 1}, {-1, 0}, 120},
    };
    for (const Edge& edge : edges)
        for (int d = 24; d <= edge.length - 24; d += 4) {
            const QPoint point = edge.from + edge.along * d;
            EXPECT_GT(hairlineAcross(point, edge.inward), 5) << edge.name << " at " << point.x() << "," << point.y();
        }

    // The loop turns the tilt's axis all round: at no moment does either layer leave the room.
    const M3UPlaylistCard card(playlist(0xFF0000));
    const QPolygonF face(QRectF(card.cardRect()));
    for (const qreal degress : {4.0, 3.0})
        for (int step = 0; step < 64; ++step) {
            const QPointF axis = ParallaxEffect::axisAt(step * 0.1, 0.8);
            const QRectF tilted = ParallaxEffect::tilt(axis, degress, card.size()).map(face).boundingRect();
            EXPECT_TRUE(QRectF(card.rect()).adjusted(1, 1, -1, -1).contains(tilted)) << degress << "° at step " << step;
        }
}

// The title at the top, the count and the update time at the bottom, all on the leading side,
// in white: ink where each is written, none in the empty middle.
TEST_F(PlaylistCardTest, WritesTheTitleAtTheTopAndTheCountAndTimeAtTheBottom)
{
    const QImage image = drawn(playlist(0xFF0000), ui::Appearance::Light);
    const auto whiteInk = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGreen(at(image, x, y)) > 100)
                    ++count;
        return count;
    };
    EXPECT_GT(whiteInk(QRect(10, 10, 90, 25)), 20) << "the title";
    EXPECT_GT(whiteInk(QRect(10, 60, 90, 50)), 40) << "the count and the time";
    EXPECT_EQ(whiteInk(QRect(120, 40, 70, 30)), 0);
    EXPECT_EQ(whiteInk(QRect(0, 0, 9, 120)), 0) << "a 10-point inset";
}

TEST_F(PlaylistCardTest, CountsChannelsAndSaysHowLongAgoItWasUpdated)
{
    M3U::Playlist p = playlist(0);
    p.configuration.numOfChannels = 0;
    const M3UPlaylistCard none(p);
    EXPECT_EQ(none.channelsText(), "0 channels");
    EXPECT_EQ(none.updatedText(clock->now()), "Just Now");
    p.configuration.numOfChannels = 42;
    p.updated = clock->now().addSecs(-2 * 3600);
    const M3UPlaylistCard older(p);
    EXPECT_EQ(older.channelsText(), "42 channels");
    EXPECT_EQ(older.updatedText(clock->now()), "2 hours ago");
    EXPECT_EQ(older.cardRect().size(), QSize(200, 120));
    EXPECT_EQ(older.sizeHint(), older.size());
}
