#include "KitTestSupport.h"

#include "platform/ui/gestures/GestureRecognizer.h"

#include <QStyleHints>
#include <QTest>

using namespace ui;

TEST(GestureTest, AxisLockTable)
{
    struct Case { PanDirection direction; QPointF velocity; bool cancels; };
    const Case cases[] = {
        {PanDirection::Vertical, {100, 20}, true},
        {PanDirection::Vertical, {20, 100}, false},
        {PanDirection::Vertical, {50, 50}, false},
        {PanDirection::Horizontal, {20, 100}, true},
        {PanDirection::Horizontal, {-100, 20}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanDirectionGestureRecognizer::cancels(c.direction, c.velocity), c.cancels)
            << c.velocity.x() << "," << c.velocity.y();
}

TEST(GestureTest, VerticalPanStartingSidewaysIsCancelledAndOnceBegunIgnoresDirection)
{
    QWidget view;
    view.resize(400, 400);
    view.show();
    QStringList states;
    new PanDirectionGestureRecognizer(PanDirection::Vertical, &view, [&](GestureRecognizer& g) {
        states << QString::number(int(g.state()));
    });
    const QString began = QString::number(int(GestureRecognizer::State::Began));
    const QString changed = QString::number(int(GestureRecognizer::State::Changed));
    const QString ended = QString::number(int(GestureRecognizer::State::Ended));
    const QString cancelled = QString::number(int(GestureRecognizer::State::Cancelled));

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(130, 104));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(130, 104));
    EXPECT_EQ(states, QStringList({cancelled}));

    states.clear();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(102, 130));
    QTest::mouseMove(&view, QPoint(200, 135)); // sideways after beginning: goes on
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 135));
    EXPECT_EQ(states, QStringList({began, changed, ended}));
}

TEST(GestureTest, TapDoubleTapAndLongPress)
{
    QWidget view;
    view.resize(200, 200);
    view.show();
    int single = 0, doubles = 0, holds = 0;
    auto* doubleTap = new TapGestureRecognizer(&view, [&](GestureRecognizer&) { ++doubles; }, 2);
    auto* tap = new TapGestureRecognizer(&view, [&](GestureRecognizer&) { ++single; });
    tap->requireToFail(doubleTap);
    new LongPressGestureRecognizer(&view, [&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Began)
            ++holds;
    }, 200);

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(doubles, 1);
    QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 50);
    EXPECT_EQ(single, 0); // the double tap took both clicks

    QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    QTRY_COMPARE_WITH_TIMEOUT(single, 1, 1000);

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(60, 60));
    QTRY_COMPARE_WITH_TIMEOUT(holds, 1, 1000);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(60, 60));
}

TEST(GestureTest, SwipeNeedsDistanceAndDirection)
{
    QWidget view;
    view.resize(400, 400);
    view.show();
    int swipes = 0;
    new SwipeGestureRecognizer(&view, [&](GestureRecognizer&) { ++swipes; }, SwipeGestureRecognizer::Direction::Left);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 210));
    EXPECT_EQ(swipes, 1);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(280, 200)); // too short
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 200));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(300, 200)); // wrong way
    EXPECT_EQ(swipes, 1);
}

TEST(GestureTest, CtrlWheelPinches)
{
    QWidget view;
    view.resize(100, 100);
    qreal last = 0;
    auto* pinch = new PinchGestureRecognizer(&view, [&](GestureRecognizer& g) { last = static_cast<PinchGestureRecognizer&>(g).scale(); });
    QWheelEvent in(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &in);
    EXPECT_NEAR(last, 1.21, 1e-9);
    QWheelEvent plain(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &plain); // without Ctrl it is a scroll
    EXPECT_NEAR(pinch->scale(), 1.21, 1e-9);
}
