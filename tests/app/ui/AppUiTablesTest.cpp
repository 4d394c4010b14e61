/*
 * Pins down the layout arithmetic, row texts and small interactions of the app's views. Most
 * checks call a view's static function with fixed numbers and compare the result, so they need
 * neither a window nor an event loop. The others build real widgets, press, focus or show them,
 * and read the outcome through accessors or through locals that the callbacks capture by
 * reference. Tests that need running animations turn the process-wide switch on, wait for a
 * condition with a ten-second limit, and put the switch back before they end.
 */
#include "app/ui/AudioView.h"
#include "app/ui/GenresView.h"
#include "app/ui/MoreText.h"
#include "app/ui/MusicIndicator.h"
#include "app/ui/PaletteColors.h"
#include "app/ui/PaletteView.h"
#include "app/ui/ParallaxEffect.h"
#include "app/ui/PeopleView.h"
#include "app/ui/RatingView.h"
#include "app/ui/StrecheyLayout.h"
#include "app/ui/TransitioningFromLeftToRightDelegate.h"
#include "app/ui/TransitioningFromTopToBottomDelegate.h"
#include "app/ui/VideoView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/theme/Animation.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::json::DynamicDouble;

TEST(StrecheyLayoutTest, HeaderHeightBarFadeStretchAndCrop)
{
    // A preferred 640 does not fit a view 600 high, so the header is held to 600 - 44 = 556. The
    // 400 on the next line is below that limit and comes back unchanged.
    EXPECT_EQ(StrecheyLayout::headerHeight(640, 600), 556);
    EXPECT_EQ(StrecheyLayout::headerHeight(400, 600), 400);
    // Header bottom 20, 15, 10 and 0 points below the bar (H 300, bar bottom at 100).
    struct Case {
        qreal below;
        qreal alpha;
        bool opaque;
    };
    // The first three alphas fit sqrt((below - 10) / 10): 1 at 20, about 0.707 at 15, 0 at 10. At
    // 0 the bar turns opaque and the alpha is back at 1, so the same number stands for two
    // different looks and both fields must be compared.
    for (const Case& c : {Case{20, 1, false}, Case{15, std::sqrt(0.5), false}, Case{10, 0, false}, Case{0, 1, true}}) {
        // Turns the gap into the header's top edge: for 20 below, 100 + 20 - 300 = -180, and a
        // header 300 high then ends at 120.
        const qreal minY = 100 + c.below - 300;
        const StrecheyLayout::Bar bar = StrecheyLayout::bar(StrecheyLayout::barValue(minY, 300, 100));
        EXPECT_NEAR(bar.alpha, c.alpha, 1e-9) << c.below;
        EXPECT_EQ(bar.opaque, c.opaque) << c.below;
        EXPECT_TRUE(bar.lightStatus);
    }
    // A top of -250 puts the header's bottom at 50, well above the bar's lower edge at 100.
    EXPECT_FALSE(StrecheyLayout::bar(StrecheyLayout::barValue(-250, 300, 100)).lightStatus); // header under the bar
    // Pulling down by 80 moves the layer's top to -80 and makes it 80 taller, so its bottom stays
    // at 300. With no pull there is no layer to draw and the rectangle is empty.
    EXPECT_EQ(StrecheyLayout::stretchingLayer(390, 300, 80), QRectF(0, -80, 390, 380));
    EXPECT_TRUE(StrecheyLayout::stretchingLayer(390, 300, 0).isEmpty());
    // The target shape is 390 / 300 = 1.3. The wide picture keeps its height and loses its sides:
    // 720 * 1.3 = 936 wide, starting at (1280 - 936) / 2 = 172. The tall one keeps its width of
    // 600 and is cut to 600 / 1.3 = 461.538 high, centred vertically.
    EXPECT_EQ(StrecheyLayout::crop({1280, 720}, 390, 300), QRectF(172, 0, 936, 720));
    const QRectF tall = StrecheyLayout::crop({600, 900}, 390, 300);
    EXPECT_NEAR(tall.height(), 461.538, 1e-3);
    EXPECT_NEAR(tall.top(), (900 - tall.height()) / 2, 1e-9);
    // For a header 300 high the picture is still fully opaque with its top at -100 and has
    // vanished at -200.
    EXPECT_EQ(StrecheyLayout::imageOpacity(300, -100), 1.0);
    EXPECT_EQ(StrecheyLayout::imageOpacity(300, -200), 0.0);
}

TEST(MoreTextTest, PreparedTextAndLayout)
{
    struct Case {
        QString overview;
        QString text;
        MoreText::Layout layout;
    };
    // The limit lies between 30 and 31 characters. The last row is 31 code units long, but the e
    // and its combining accent count as one character, so it stays plain. Outer white space goes,
    // and four line breaks in a row shrink to two.
    const QList<Case> cases{
        {" \n \n\t", "", MoreText::Layout::Nothing},
        {"  A short sentence.\n\n", "A short sentence.", MoreText::Layout::Plain},
        {QString(30, 'a'), QString(30, 'a'), MoreText::Layout::Plain},
        {QString(31, 'a'), QString(31, 'a'), MoreText::Layout::Expandable},
        {"First line\n\n\n\nSecond line", "First line\n\nSecond line", MoreText::Layout::Plain},
        {"e\u0301" + QString(29, 'b'), "e\u0301" + QString(29, 'b'), MoreText::Layout::Plain}, // 30 as read
    };
    for (const Case& c : cases) {
        // The layout is chosen from the cleaned text, not the raw overview, so removed white space
        // cannot push a short text over the limit.
        const QString text = MoreText::displayText(c.overview);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(MoreText::layoutFor(text), c.layout) << c.overview.toStdString();
    }
    // An overview of nothing but white space must leave no gap in the page, hence both the hidden
    // state and the zero height.
    MoreText blank("Title", "  \n");
    EXPECT_TRUE(blank.isHidden());
    EXPECT_EQ(blank.heightForWidth(300), 0);
}

TEST(RatingViewTest, StarsAndPressPositions)
{
    struct StarCase {
        double rating;
        RatingView::Stars stars;
    };
    // Each result holds the full stars, whether a half star follows, and the empty ones, which add
    // up to five: 3.5 gives 3 + 1 + 1. Any rating outside the range is held to its nearer end, and
    // NaN counts as 0.
    for (const StarCase& c : {StarCase{3.5, {3, true, 1}}, StarCase{3.2, {3, true, 1}}, StarCase{3, {3, false, 2}},
                              StarCase{0, {0, false, 5}}, StarCase{5, {5, false, 0}}, StarCase{7, {5, false, 0}},
                              StarCase{-1, {0, false, 5}}, StarCase{std::nan(""), {0, false, 5}}})
        EXPECT_EQ(RatingView::stars(c.rating, 5), c.stars) << c.rating;
    // Stars 24 wide in a row of 152 stand (152 - 24) / 4 = 32 apart, so the second begins at 32. A
    // press at 50 is 18 / 24 = 0.75 into it and still gives 1.5, while 51 is past three quarters
    // and gives 2. Presses beyond the ends give 0 and 5.
    const QList<std::pair<double, double>> presses{{5, 0}, {28, 1}, {40, 1.5}, {50, 1.5}, {51, 2}, {160, 5}, {200, 5}, {-3, 0}};
    for (const auto& [x, expected] : presses)
        EXPECT_EQ(RatingView::value(x, 24, 152, 5), expected) << x;
    EXPECT_EQ(RatingView::value(10, 0, 152, 5), std::nullopt); // not measured yet
    EXPECT_EQ(RatingView::value(20, 24, 24, 1), 1.0);          // one star: the pitch is its width
    double stored = 2;
    RatingView view(5, [&] { return stored; }, [&](double v) { stored = v; });
    // The size has to be set first, since the press below is placed one pixel inside the right
    // edge, on the last star.
    view.resize(view.sizeHint());
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.width() - 1, 5));
    EXPECT_EQ(stored, 5);
}

TEST(MediaCardTest, RowsOfVideoAndAudioStreams)
{
    // Only the size is filled in. Absent fields must produce no row at all rather than an empty
    // one, which is also why the blank audio stream gives an empty list.
    XTC::Video bare;
    bare.width = 1920;
    bare.height = 1080;
    EXPECT_EQ(VideoView::title(1), "Video 1");
    EXPECT_EQ(VideoView::rows(bare), (QList<MediaCard::Row>{{"Resolution", "1920 \u2715 1080", false}}));
    EXPECT_TRUE(AudioView::rows(XTC::Audio{}).isEmpty());
    EXPECT_EQ(AudioView::title(2), "Audio 2");

    XTC::Video full = bare;
    full.codecName = "h264";
    full.codecLongName = "H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10";
    full.duration = DynamicDouble::number(300);
    full.tags = QMap<QString, QString>{{"language", "eng"}};
    const QList<MediaCard::Row> rows = VideoView::rows(full);
    // An ASSERT, because the indexed reads below would run past the end of a shorter list.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].title, "Codec");
    EXPECT_TRUE(rows[1].oneLine);
    EXPECT_EQ(rows[2], (MediaCard::Row{"Duration", "05:00", false}));
    EXPECT_EQ(rows[4], (MediaCard::Row{"Language", "eng", false}));

    // Hours appear only once there are some: 300 s is 05:00 and 5400 s is 1:30:00. Fractions of a
    // second are dropped, not rounded up. Text that is no number, NaN, negative values and values
    // far too large for an integer all fall back to 00:00.
    const QList<std::pair<DynamicDouble, QString>> durations{
        {DynamicDouble::number(300), "05:00"},          {DynamicDouble::string("5400"), "1:30:00"},
        {DynamicDouble::string("5400.9"), "1:30:00"},   {DynamicDouble::string("abc"), "00:00"},
        {DynamicDouble::string("nan"), "00:00"},        {DynamicDouble::number(-5), "00:00"},
        {DynamicDouble::number(1e300), "00:00"},
    };
    for (const auto& [duration, text] : durations)
        EXPECT_EQ(VideoView::durationText(duration), text) << duration.stringValue().toStdString();
}

TEST(SmallViewsTest, GenresPeoplePaletteBarsAndTilt)
{
    EXPECT_EQ(GenresView::text({"Drama", "Comedy"}), "Drama\u30FBComedy");
    EXPECT_EQ(GenresView::text({}), "");
    PeopleView none({});
    EXPECT_EQ(none.height(), 0);
    // Two credits with the same name share one cell.
    PeopleView one({{"Director", "Ann Lee"}, {"Actor", "Ann Lee"}});
    EXPECT_EQ(one.cellCount(), 1);

    EXPECT_EQ(PaletteColors::paletteColors().size(), 15);
    EXPECT_EQ(PaletteColors::identity(PaletteColors::paletteColors().first()), 0xF44A4A);
    EXPECT_EQ(PaletteColors::identity(PaletteColors::paletteColors().last()), 0x9D8F8D);
    // Alpha plays no part in telling colours apart: the half-transparent copy equals the first
    // colour, so three entries become two.
    EXPECT_EQ(PaletteView::distinct({QColor(0x11, 0x22, 0x33), QColor(0x11, 0x22, 0x33, 128), QColor(Qt::red)}).size(), 2);
    QColor selection(Qt::blue); // not among the colours: no ring
    PaletteView palette(44, 48, PaletteColors::paletteColors(), [&] { return selection; }, [&](QColor c) { selection = c; });
    // The palette needs its final size before swatchRect can give a position worth clicking.
    palette.resize(300, palette.heightForWidth(300));
    for (int i = 0; i < palette.swatchCount(); ++i)
        EXPECT_FALSE(palette.isSelected(i));
    QTest::mouseClick(&palette, Qt::LeftButton, {}, palette.swatchRect(3).center());
    EXPECT_EQ(PaletteColors::identity(selection), 0xECA400);
    // Adding the booleans counts the selected swatches, so a second ring left behind by the change
    // would show as 2.
    int rings = 0;
    for (int i = 0; i < palette.swatchCount(); ++i)
        rings += palette.isSelected(i);
    EXPECT_EQ(rings, 1);
    EXPECT_TRUE(palette.isSelected(3));

    // Five bars of 2.8 take 14 of the 22 points, leaving 8 for the four gaps, 2 each.
    EXPECT_NEAR(MusicIndicator::barWidth(22, 5), 2.8, 1e-9);
    EXPECT_EQ(MusicIndicator::barRect(QRectF(0, 0, 2.8, 12), 0), QRectF(0, 12 - 2.8, 2.8, 2.8)); // a square at rest
    // A fixed seed gives the same values on every run.
    std::mt19937 random(7);
    for (const auto& v : MusicIndicator::makeValues(20, random)) {
        EXPECT_GE(v.maxValue, 0.7);
        EXPECT_LE(v.maxValue, 1.0);
        // 350 ms / 1.2 is 291.7 and 350 / 0.6 is 583.3, so the whole-number bounds leave room for
        // rounding either way.
        EXPECT_GE(v.periodMs, 291); // 0.35 s sped up by at most 1.2
        EXPECT_LE(v.periodMs, 584); // slowed down to 0.6
    }
    EXPECT_TRUE(MusicIndicator::makeValues(0, random).isEmpty());

    // The tilt axis goes round the eight keyframes once per 8 × duration, then again.
    EXPECT_EQ(ParallaxEffect::axisAt(0, 1), QPointF(0.7, 0.7));
    EXPECT_EQ(ParallaxEffect::axisAt(1, 1), QPointF(1, 0));
    EXPECT_EQ(ParallaxEffect::axisAt(3, 1), QPointF(0, -1));
    // Halfway between keyframes the axis is blended linearly: from (0.7, 0.7) to (1, 0) the middle
    // is (0.85, 0.35).
    const QPointF half = ParallaxEffect::axisAt(0.5, 1);
    EXPECT_NEAR(half.x(), 0.85, 1e-9);
    EXPECT_NEAR(half.y(), 0.35, 1e-9);
    EXPECT_EQ(ParallaxEffect::axisAt(8.0 + 3, 1), QPointF(0, -1));
    // Time is measured in keyframe durations: 1.6 s at 0.8 s each is keyframe 2.
    EXPECT_EQ(ParallaxEffect::axisAt(2 * 0.8, 0.8), QPointF(0.7, -0.7));
}

namespace {
// Presents with a delegate, animations on, and reports the presented view's first and last frames.
struct Slide {
    QRect start;
    QRect end;
    int durationMs = 0;
};

// Presents a full-screen controller over a root one, waits for the completion callback and, if
// asked, dismisses it again the same way. The animation switch is global, so its old value is
// saved and restored for later tests.
Slide runSlide(std::shared_ptr<ui::TransitioningDelegate> delegate, bool dismiss)
{
    const bool wasOn = ui::Animation::enabled();
    ui::Animation::setEnabled(true);
    auto* root = new ui::ViewController;
    ui::Window window(root);
    window.resize(390, 844);
    window.show();
    auto* screen = new ui::ViewController;
    screen->setModalPresentationStyle(ui::PresentationStyle::FullScreen);
    screen->setTransitioningDelegate(delegate);
    bool done = false;
    Slide slide;
    root->present(screen, true, [&] { done = true; });
    // Read before the event loop has run again, so this is still the frame the slide starts from.
    slide.start = screen->geometry();
    // EXPECT rather than ASSERT: an ASSERT cannot be used in a function that returns a value, and
    // leaving early would skip restoring the switch.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    slide.end = screen->geometry();
    if (dismiss) {
        // The flag is shared by both waits. Left true, the second one would pass at once.
        done = false;
        QPointer<ui::ViewController> guard(screen);
        root->dismiss(true, [&] { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
    ui::Animation::setEnabled(wasOn);
    return slide;
}
} // namespace

TEST(TransitionsTest, SlidesFromAboveAndFromTheLeft)
{
    // The downward slide starts a full height above the screen, the sideways one only half a width
    // to the left: -390 / 2 = -195.
    EXPECT_EQ(TransitioningFromTopToBottomDelegate::offscreen(QRect(0, 0, 390, 844)), QRect(0, -844, 390, 844));
    EXPECT_EQ(TransitioningFromLeftToRightDelegate::offscreen(QRect(0, 0, 390, 844)), QRect(-195, 0, 390, 844));

    const Slide down = runSlide(std::make_shared<TransitioningFromTopToBottomDelegate>(), false);
    EXPECT_EQ(down.start, QRect(0, -844, 390, 844));
    EXPECT_EQ(down.end, QRect(0, 0, 390, 844));
    const Slide left = runSlide(std::make_shared<TransitioningFromLeftToRightDelegate>(), false);
    EXPECT_EQ(left.start, QRect(-195, 0, 390, 844));
    EXPECT_EQ(left.end, QRect(0, 0, 390, 844));
    runSlide(std::make_shared<TransitioningFromLeftToRightDelegate>(), true); // dismissal completes
}

#include "app/ui/DividerViews.h"

TEST(DividerViewsTest, FocusDarkensTheTitleAndLeavingRestoresIt)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new DividerButton;
    button->configure("Seasons");
    EXPECT_EQ(button->symbolName(), "chevron.down");
    auto* toolbar = new DividerToolbar;
    int played = 0;
    toolbar->setItems({{1, "Play", QString("play.fill"), [&] { ++played; }}, {2, "Trailer", std::nullopt, {}}});
    auto* plain = new QLineEdit;
    layout->addWidget(button);
    layout->addWidget(toolbar);
    layout->addWidget(plain);
    window.show();
    // Focus only takes effect in an active window. The plain field then takes it, so that neither
    // divider starts out focused.
    QApplication::setActiveWindow(&window);
    plain->setFocus();
    auto colour = [](QToolButton* b) { return b->palette().color(QPalette::ButtonText); };
    EXPECT_EQ(colour(button->titleButton()), divider::restingColor());
    button->titleButton()->setFocus();
    EXPECT_EQ(colour(button->titleButton()), divider::focusedColor());
    // One move of focus has to change both widgets: the title goes back to rest and the toolbar
    // button darkens.
    toolbar->buttons()[0]->setFocus();
    EXPECT_EQ(colour(button->titleButton()), divider::restingColor());
    EXPECT_EQ(colour(toolbar->buttons()[0]), divider::focusedColor());
    plain->setFocus(); // not a button of the toolbar
    EXPECT_EQ(colour(toolbar->buttons()[0]), divider::restingColor());
    toolbar->buttons()[0]->click();
    EXPECT_EQ(played, 1);
    EXPECT_EQ(toolbar->distribution(), DividerToolbar::Distribution::fill);
}

TEST(MusicIndicatorTest, PlayingBarsRunWhileShownAndStopWhenHiddenOrStopped)
{
    const bool wasOn = ui::Animation::enabled();
    ui::Animation::setEnabled(true);
    auto state = MusicIndicator::AudioState::play;
    // The indicator reads its state through the getter, so changing the local alone is not enough;
    // stateChanged tells it to look again.
    MusicIndicator bars([&] { return state; }, 5, MusicIndicator::Style::legacy);
    bars.resize(22, 12);
    EXPECT_EQ(bars.rowOpacity(), 0); // a new row starts invisible
    bars.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bars.isAnimating(); }, 10000));
    EXPECT_EQ(bars.rowOpacity(), 1);
    state = MusicIndicator::AudioState::stop;
    bars.stateChanged();
    // Stopping involves a fade as well as the bars, so the wait needs the row invisible and the
    // animation finished together.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bars.rowOpacity() == 0 && !bars.isAnimating(); }, 10000));
    state = MusicIndicator::AudioState::play;
    bars.stateChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bars.isAnimating(); }, 10000));
    bars.hide();
    // No wait here: hiding must stop the bars before hide returns.
    EXPECT_FALSE(bars.isAnimating());
    ui::Animation::setEnabled(wasOn);
}

#include "app/ui/CardActionButton.h"
#include "app/ui/FullTextView.h"
#include "app/ui/SlideTransition.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

TEST(TransitionsTest, OneAnimatorPerTransitionAndNoneWithoutAFromController)
{
    QWidget container;
    container.resize(390, 844);
    auto* from = new ui::ViewController(&container);
    from->setGeometry(container.rect());
    auto* to = new ui::ViewController(&container);
    bool completed = false;
    ui::TransitionContext context({&container, from, to, from, to, container.rect(), container.rect(), [&](bool) { completed = true; }});
    SlideTransition present(SlideTransition::Direction::Present, &TransitioningFromLeftToRightDelegate::offscreen);
    EXPECT_EQ(present.transitionDurationMs(context), 350);
    // The first request creates the animator and already moves the incoming view to its starting
    // frame. Later requests for the same transition must return the same object, or two animators
    // would drive one view.
    ui::PropertyAnimator* first = present.interruptibleAnimator(context);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(present.interruptibleAnimator(context), first);
    EXPECT_EQ(to->geometry(), QRect(-195, 0, 390, 844));
    EXPECT_EQ(first->durationMs(), 350);
    EXPECT_EQ(first->curve(), ui::Animation::Curve::EaseInOut);
    // From here to the end of the test nothing is animated, so animateTransition finishes before
    // it returns and the results can be checked without waiting.
    ui::AnimationsDisabled still;
    present.animateTransition(context); // uses the same animator
    EXPECT_TRUE(completed);
    EXPECT_EQ(to->geometry(), container.rect());

    bool ended = false;
    // Without a from controller there is no animator, yet the completion must still be called, or
    // whoever waits for it would never go on.
    ui::TransitionContext orphan({&container, nullptr, to, nullptr, to, {}, container.rect(), [&](bool) { ended = true; }});
    SlideTransition alone(SlideTransition::Direction::Present, &TransitioningFromTopToBottomDelegate::offscreen);
    EXPECT_EQ(alone.interruptibleAnimator(orphan), nullptr);
    alone.animateTransition(orphan);
    EXPECT_TRUE(ended); // unanimated, at once
}

TEST(SmallViewsTest, FullTextScrollsAndTheCardButtonSquishesWithoutFading)
{
    const QString longText = QString("A line of the overview.\n").repeated(200);
    FullTextView sheet("Overview", longText);
    sheet.resize(390, 300);
    sheet.show();
    // Lets the layout run, since the scroll bar's range depends on the measured height of the 200
    // lines.
    QApplication::processEvents();
    EXPECT_EQ(sheet.textLabel()->text(), longText);
    auto* scroll = sheet.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0); // the end of the text can be reached
    EXPECT_EQ(sheet.sheetDetents().size(), 2);

    int taps = 0;
    CardActionButton button("More", "ellipsis", [&] { ++taps; });
    button.show();
    EXPECT_EQ(button.currentScale(), 1.0);
    // Press and release are sent separately so that the held state can be read in between. The
    // button shrinks to 0.95 while its opacity stays at 1, unlike the two styles checked at the
    // end, which fade to 0.75 and 0.8.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.currentScale(), 0.95);
    EXPECT_EQ(button.currentOpacity(), 1.0);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button.size(), QSize(34, 34));
    EXPECT_EQ(SquishableButtonStyle{true}.opacity(true), 0.75);
    EXPECT_EQ(CapsuleButtonStyle::opacity(true), 0.8);
}
