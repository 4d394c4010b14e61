// The screenshot helper must show a page as its window does: the detail screens fade their
// header text through an opacity effect inside a scrolled page, and the screen tests judge
// those pictures.
#include "platform/ui/testing/Screenshot.h"

#include "tests/platform/ui/KitTestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace ui;

using uitest::SolidWidget;
using uitest::blended;

namespace {

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

struct FadedChildCase {
    qreal opacity;
    int scrolled;
};

class ScreenshotFadedChildTest : public ::testing::TestWithParam<FadedChildCase> {};

TEST_P(ScreenshotFadedChildTest, DrawsTheFadedChildAndItsChildrenWhereTheWindowShowsThem)
{
    const QColor page(Qt::blue), header(Qt::green), faded(Qt::red), marker(Qt::white);
    QWidget window;
    window.resize(200, 300);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 20, 0, 0); // the page does not start at the window's corner
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    auto* content = new SolidWidget(page);
    content->setMinimumHeight(1000);
    auto* headerArea = new SolidWidget(header, content);
    headerArea->setGeometry(0, 0, 200, 250);
    auto* fadedLayer = new SolidWidget(faded, headerArea);
    fadedLayer->setGeometry(0, 150, 200, 100);
    auto* markerView = new SolidWidget(marker, fadedLayer);
    markerView->setGeometry(10, 40, 20, 20);
    auto* effect = new QGraphicsOpacityEffect(fadedLayer);
    effect->setOpacity(GetParam().opacity);
    fadedLayer->setGraphicsEffect(effect);
    scroll->setWidget(content);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    scroll->verticalScrollBar()->setValue(GetParam().scrolled);

    const QImage shot = Screenshot::grab(&window);

    const QRect fadedInWindow(fadedLayer->mapTo(&window, QPoint()), fadedLayer->size());
    const QRect headerInWindow(headerArea->mapTo(&window, QPoint()), headerArea->size());
    const QRect pageInWindow(scroll->mapTo(&window, QPoint()), scroll->size());
    const QColor fadedColour = blended(faded, header, GetParam().opacity);
    const int x = 100;
    for (int y = 0; y < shot.height(); ++y) {
        if (!pageInWindow.contains(x, y))
            continue;
        const QColor expected = fadedInWindow.contains(x, y) ? fadedColour : headerInWindow.contains(x, y) ? header : page;
        const QColor got = shot.pixelColor(x, y);
        ASSERT_TRUE(near(got, expected)) << "row " << y << ": " << got.name().toStdString() << " where "
                                         << expected.name().toStdString() << " shows";
    }
    const QPoint markerCentre = markerView->mapTo(&window, markerView->rect().center());
    if (pageInWindow.contains(markerCentre)) {
        EXPECT_TRUE(near(shot.pixelColor(markerCentre), blended(marker, header, GetParam().opacity)))
            << shot.pixelColor(markerCentre).name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(OpacityAndScroll, ScreenshotFadedChildTest,
                         ::testing::Values(FadedChildCase{1.0, 0}, FadedChildCase{1.0, 100}, FadedChildCase{1.0, 200},
                                           FadedChildCase{0.6, 0}, FadedChildCase{0.6, 100}),
                         [](const ::testing::TestParamInfo<FadedChildCase>& info) {
                             return "Opacity" + std::to_string(int(info.param.opacity * 100)) + "Scrolled" +
                                    std::to_string(info.param.scrolled);
                         });

} // namespace
