// The scrubbing slider: relative drags, clamping, end feedback, value events and direction.
#include "Pellix/ImpactSliderFeedbackGenerator.h"
#include "Pellix/Pellix.h"
#include "Pellix/PellixView.h"

#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/Pellix/PellixTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pellix;
using namespace pellixtest;

namespace {
// A 200-wide slider, so 2 pixels of travel are one per cent.
class PellixTest : public testing::Test {
protected:
    void SetUp() override
    {
        slider.resize(200, Pellix::intrinsicHeight);
        slider.feedbackGenerator = feedback;
        // Logs the start and the end of each edit with the value at that moment, so tests can
        // check both the number of edits and the value they end with.
        slider.onEditingChanged = [this](bool editing, float value) { edits << qMakePair(editing, value); };
        slider.show();
    }
    ui::AnimationsDisabled noMotion;
    // Shared with the slider. Tests reset the counts by assigning to the object, not by replacing
    // it, so the slider keeps reporting to the same one.
    std::shared_ptr<CountingFeedback> feedback = std::make_shared<CountingFeedback>();
    Pellix slider;
    QList<QPair<bool, float>> edits;
};
} // namespace

TEST_F(PellixTest, NewSliderShowsHalfAndKeepsTheValueAsAFraction)
{
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
    // Half of the fixture's width of 200.
    EXPECT_DOUBLE_EQ(slider.progressRect().width(), 100);
    EXPECT_EQ(slider.sizeHint().height(), 24);

    struct Case {
        float lower, upper, written, value, fraction;
    };
    // The fraction is the place within the range: 15 in 10 to 20 is 5 of 10, or 0.5. For 5 to 5
    // that division would be by zero, hence the fixed result of a full fill.
    const Case cases[] = {
        {0, 1, 0.25f, 0.25f, 0.25f},
        {0, 1, 7, 1, 1},       // beyond the range: the nearest end
        {0, 1, -3, 0, 0},
        {10, 20, 15, 15, 0.5f},
        {5, 5, 9, 5, 1},       // an empty range shows a full fill and reads its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << "..." << c.upper << " <- " << c.written);
        // The range goes first, because the value is clamped to the range in force when it is
        // written.
        slider.setValueRange(c.lower, c.upper);
        slider.setValue(c.written);
        EXPECT_FLOAT_EQ(slider.value(), c.value);
        EXPECT_FLOAT_EQ(float(slider.fraction()), c.fraction);
    }
}

TEST_F(PellixTest, DragsMoveByTravelClampAndAreFeltOnceAtEachEnd)
{
    struct Case {
        const char* name;
        float start;
        QPointF press;
        QList<QPointF> moves;
        float end;
        int minimum, maximum;
    };
    // The value changes by travel divided by width, wherever the press lands. From 0 to 40 is 40
    // of 200, so 0.5 becomes 0.7, and 190 to 170 gives 0.4. From 0.9 the first move of 30 would
    // reach 1.05; it stops at 1.0 and is felt, and the later moves at that end are not. A drag
    // that starts at the end and pushes on is not felt at all.
    const Case cases[] = {
        {"travel from the left edge", 0.5f, {0, 12}, {{20, 12}, {40, 5}}, 0.7f, 0, 0},
        {"travel from the right edge", 0.5f, {190, 12}, {{170, 12}}, 0.4f, 0, 0},
        {"vertical travel is ignored", 0.5f, {100, 0}, {{100, 24}, {100, 300}}, 0.5f, 0, 0},
        {"past the upper end", 0.9f, {50, 12}, {{80, 12}, {150, 12}, {190, 12}}, 1.0f, 0, 1},
        {"past the lower end", 0.1f, {150, 12}, {{100, 12}, {20, 12}}, 0.0f, 1, 0},
        {"away from an end and back", 1.0f, {100, 12}, {{90, 12}, {120, 12}}, 1.0f, 0, 1},
        {"already at the end", 1.0f, {100, 12}, {{140, 12}}, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start value is set before the counts and edits are cleared, so the setup cannot add
        // to what the drag is checked for.
        slider.setValue(c.start);
        *feedback = {};
        edits.clear();
        drag(&slider, c.press, c.moves);
        EXPECT_NEAR(slider.value(), c.end, 1e-6);
        EXPECT_EQ(feedback->minimum, c.minimum);
        EXPECT_EQ(feedback->maximum, c.maximum);
        EXPECT_EQ(feedback->prepared, 1);
        // One entry for the press and one for the release, however many moves lie between. ASSERT,
        // because the next lines index both.
        ASSERT_EQ(edits.size(), 2);
        EXPECT_TRUE(edits[0].first);
        EXPECT_FALSE(edits[1].first);
        EXPECT_NEAR(edits[1].second, c.end, 1e-6); // the edit ends with the released value
    }
}

TEST_F(PellixTest, ValueEventsPerMoveWhenContinuousElseOneAtTheEndOfADragThatMoved)
{
    struct Case {
        bool continuous;
        QList<QPointF> moves;
        int events;
    };
    // In the third row the moves of 10 and 20 pixels give 0.55 and 0.6, and the release sends 0.6
    // again, which makes three events. Without continuous events only the release sends one.
    const Case cases[] = {
        {true, {}, 0},                       // down and up: no event
        {false, {}, 0},
        {true, {{110, 12}, {120, 12}}, 3},   // one per move, and the final value once more
        {false, {{110, 12}, {120, 12}}, 1},
        {false, {{100, 12}}, 1},             // a move of no travel still counts as a move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.continuous << " moves " << c.moves.size());
        slider.setValue(0.5f);
        slider.isContinuous = c.continuous;
        // Made after the value is set and anew for each row, so it counts only the events of this
        // drag.
        QSignalSpy values(&slider, &Pellix::valueChanged);
        edits.clear();
        drag(&slider, {100, 12}, c.moves);
        EXPECT_EQ(values.size(), c.events);
        // A row without events leaves the list empty, and last() must not be called on an empty
        // list.
        if (!values.isEmpty()) {
            EXPECT_FLOAT_EQ(values.last().at(0).toFloat(), slider.value());
        }
        EXPECT_EQ(edits.size(), 2); // the edit brackets the events either way
        EXPECT_FALSE(slider.isTracking());
        EXPECT_EQ(slider.trackHeight(), Pellix::restingTrackHeight);
    }
}

TEST_F(PellixTest, TrackGrowsAndTakesEnlargedColoursOnlyWhileTracking)
{
    slider.setDefaultProgressColor(Qt::white);
    slider.setEnlargedProgressColor(QColor(Qt::red));
    const QColor restingTrack = slider.trackColor();
    // Press and release are sent separately, not through drag(), so that the slider can be
    // examined while it is still held.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 12), slider.mapToGlobal(QPointF(100, 12)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &press);
    EXPECT_TRUE(slider.isTracking());
    EXPECT_EQ(slider.trackHeight(), Pellix::enlargedTrackHeight);
    EXPECT_EQ(slider.progressColor(), QColor(Qt::red));
    EXPECT_EQ(slider.trackColor(), restingTrack); // no enlarged track colour: it keeps its own

    slider.setValue(0.9f); // the pointer owns the value during a drag
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);

    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 12), slider.mapToGlobal(QPointF(100, 12)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &release);
    EXPECT_EQ(slider.trackHeight(), Pellix::restingTrackHeight);
    EXPECT_EQ(slider.progressColor(), QColor(Qt::white));
}

TEST_F(PellixTest, RightToLeftFillsFromTheRightAndADragLeftwardsIncreases)
{
    slider.setLayoutDirection(Qt::RightToLeft);
    slider.setValue(0.25f);
    // A quarter of 200 is 50 pixels, measured from the right edge: 150 to 200.
    EXPECT_DOUBLE_EQ(slider.progressRect().right(), 200);
    EXPECT_DOUBLE_EQ(slider.progressRect().left(), 150);
    // 40 pixels to the left are 0.2 of the width and count upwards here, from 0.25 to 0.45. The
    // Left key is mirrored in the same way and adds 0.01.
    drag(&slider, {100, 12}, {{60, 12}});
    EXPECT_NEAR(slider.value(), 0.45f, 1e-6);
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_NEAR(slider.value(), 0.46f, 1e-6);
}

TEST_F(PellixTest, EachArrowKeyIsOneWholeEditOfOnePercent)
{
    slider.setValue(0.985f);
    QSignalSpy values(&slider, &Pellix::valueChanged);
    QTest::keyClick(&slider, Qt::Key_Right);
    // 0.985 has become 0.995, and another 0.01 would be 1.005, so the step is cut to 1.0.
    QTest::keyClick(&slider, Qt::Key_Right); // clamps at the end, felt once
    QTest::keyClick(&slider, Qt::Key_Right); // nothing left to move
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    // The third key changes nothing and sends no value, but it still opens and closes an edit;
    // hence two values and six edit entries.
    EXPECT_EQ(values.size(), 2);
    EXPECT_EQ(feedback->maximum, 1);
    ASSERT_EQ(edits.size(), 6);
    EXPECT_FALSE(edits[1].first);
    EXPECT_NEAR(edits[1].second, 0.995f, 1e-6);
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_NEAR(slider.value(), 0.99f, 1e-6);
}

TEST(ImpactSliderFeedback, LowerEndIsSofterThanTheUpperAndWithoutAGeneratorItIsSilent)
{
    ui::AnimationsDisabled noMotion;
    RecordingHaptics haptics;
    Pellix slider;
    slider.resize(100, 24);
    slider.show();
    slider.setValue(0.5f);
    // At a width of 100 a pixel is one per cent. Moving to 120 adds 0.7 and hits the upper end,
    // 160 stays there, -200 falls to the lower end and -300 stays there. That leaves one impact
    // for each end, in the order they were reached.
    drag(&slider, {50, 12}, {{120, 12}, {160, 12}, {-200, 12}, {-300, 12}});
    EXPECT_EQ(haptics.intensities, (QList<qreal>{1.0, 0.75}));

    slider.feedbackGenerator = nullptr;
    // The drag starts at 0 and reaches the upper end again, yet the recorded list does not grow.
    drag(&slider, {50, 12}, {{200, 12}});
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(haptics.intensities.size(), 2);
}

TEST(PellixViewBinding, ShowsTheBoundValueAndWritesWhatTheDragShows)
{
    ui::AnimationsDisabled noMotion;
    double bound = 30;
    QList<double> released;
    // The view reads and writes through the two functions and reports edits in the units of the
    // range, 0 to 120, not as a fraction.
    PellixView view({[&] { return bound; }, [&](double value) { bound = value; }}, {0.0, 120.0},
                    [&](bool editing, double value) {
                        if (!editing)
                            released << value;
                    });
    view.progressColor(QColor(255, 255, 255, 153)).continuous(true).feedback(nullptr);
    view.resize(240, 24);
    view.show();
    EXPECT_FLOAT_EQ(view.control()->value(), 30);
    bound = 60;
    // A plain variable cannot announce that it changed, so the view has to be told to read it
    // again.
    view.refresh();
    EXPECT_FLOAT_EQ(view.control()->value(), 60);
    // 240 pixels cover 120 units, so 60 pixels of travel add 30 to the 60 shown. The comparison
    // allows 1e-4 because the control works in float while the bound value is a double.
    drag(view.control(), {10, 12}, {{70, 12}});
    EXPECT_NEAR(bound, 90, 1e-4);
    EXPECT_EQ(released.size(), 1);
    // value(0) gives a default for an empty list, so this line fails normally if no edit ended,
    // where at(0) would abort the run.
    EXPECT_NEAR(released.value(0), 90, 1e-4);
    EXPECT_EQ(view.control()->progressColor(), QColor(255, 255, 255, 153));
}

TEST(PellixViewColours, NamesResolveThroughTheApplicationsNamedColours)
{
    const ui::Palette& shown = ui::Theme::shared().palette();
    // No binding and no edit callback: the test sets and reads colours and never drags.
    PellixView view({}, {0.0, 1.0}, {});
    Pellix& slider = *view.control();
    const std::optional<QColor> none;

    // The first name is the resting colour and the second the enlarged one.
    view.trackColor(QStringLiteral("label"), QStringLiteral("AccentColor"))
        .progressColor(QStringLiteral("destructive"), QStringLiteral("separator"));
    EXPECT_EQ(slider.defaultTrackColor(), shown.label);
    EXPECT_EQ(slider.enlargedTrackColor(), ui::Theme::shared().accentColor());
    EXPECT_EQ(slider.defaultProgressColor(), shown.destructive);
    EXPECT_EQ(slider.enlargedProgressColor(), shown.separator);
    EXPECT_EQ(slider.trackColor(), shown.label); // at rest

    // An unknown resting name keeps the colour; an unknown or absent enlarged one is none.
    view.trackColor(QStringLiteral("NoSuchColour"), QStringLiteral("NoSuchColour")).progressColor(QStringLiteral("Label"));
    EXPECT_EQ(slider.defaultTrackColor(), shown.label);
    EXPECT_EQ(slider.enlargedTrackColor(), none);
    // Label with a capital is not the known name label, so the resting colour stays. Leaving out
    // the second name is not neutral: it clears the enlarged colour set before.
    EXPECT_EQ(slider.defaultProgressColor(), shown.destructive);
    EXPECT_EQ(slider.enlargedProgressColor(), none);
}
