#include "KitTestSupport.h"

#include "platform/ui/core/Window.h"
#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/ImageCropping.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/presentation/PresentationHost.h"
#include "platform/ui/presentation/Transitioning.h"
#include "platform/ui/theme/PropertyAnimator.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QTest>

using namespace ui;

TEST(KitDrawingTest, BorderDrawnInsideStaysWithinItsClip)
{
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        const QRectF r(10, 10, 40, 20);
        p.setClipPath(Shapes::continuousRoundedRect(r, 6));
        Shapes::strokeInside(p, r, 6, Qt::red, 2);
    }
    // The whole line width shows at the middle of each straight edge: nothing was clipped off.
    EXPECT_EQ(qAlpha(image.pixel(30, 10)), 255);
    EXPECT_EQ(qAlpha(image.pixel(30, 11)), 255);
    EXPECT_EQ(qAlpha(image.pixel(30, 12)), 0);
    EXPECT_EQ(qAlpha(image.pixel(49, 20)), 255);
    EXPECT_EQ(qAlpha(image.pixel(30, 9)), 0);
    // Continuous corners: inside the bounds, the corner pixel itself left out, radius capped.
    const QPainterPath path = Shapes::continuousRoundedRect(QRectF(0, 0, 40, 20), 100);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 40, 20));
    EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(20, 10)));
    EXPECT_EQ(Shapes::continuousRoundedRect(QRectF(0, 0, 10, 10), 0).boundingRect(), QRectF(0, 0, 10, 10));
}

TEST(KitDrawingTest, ShadowsAreMadeOncePerShapeAndCanKeepOneEdge)
{
    ShadowPainter::Shadow shadow{QColor(0, 0, 0, 200), 4, QPointF(0, 0), std::nullopt};
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int before = ShadowPainter::cachedCount();
    {
        QPainter p(&image);
        ShadowPainter::paint(p, QRectF(30, 30, 40, 40), 8, shadow);
        ShadowPainter::paint(p, QRectF(30, 30, 40, 40), 8, shadow); // same picture
    }
    EXPECT_EQ(ShadowPainter::cachedCount(), before + 1);
    EXPECT_GT(qAlpha(image.pixel(50, 27)), 0);  // soft beyond the top edge
    EXPECT_GT(qAlpha(image.pixel(50, 72)), 0);  // and the bottom edge
    EXPECT_EQ(qAlpha(image.pixel(50, 5)), 0);   // fades within its blur
    EXPECT_EQ(qAlpha(image.pixel(50, 50)), 0);  // never under the shape

    image.fill(Qt::transparent);
    shadow.keepEdge = Qt::BottomEdge;
    {
        QPainter p(&image);
        ShadowPainter::paint(p, QRectF(30, 30, 40, 40), 8, shadow);
    }
    EXPECT_EQ(qAlpha(image.pixel(50, 27)), 0);
    EXPECT_GT(qAlpha(image.pixel(50, 72)), 0);

    // An offset shadow is still kept from under the shape, wherever the offset moves it.
    image.fill(Qt::transparent);
    shadow.keepEdge.reset();
    shadow.offset = QPointF(0, 6);
    {
        QPainter p(&image);
        ShadowPainter::paint(p, QRectF(30, 30, 40, 40), 8, shadow);
    }
    EXPECT_EQ(qAlpha(image.pixel(50, 66)), 0);
    EXPECT_GT(qAlpha(image.pixel(50, 74)), 0);
}

TEST(KitDrawingTest, MaterialsThickenInOrderInBothAppearances)
{
    for (bool dark : {false, true}) {
        const QList<Material> order{Material::UltraThin, Material::Thin, Material::Regular, Material::Thick,
                                    Material::UltraThick};
        for (int i = 1; i < order.size(); ++i)
            EXPECT_GT(MaterialPainter::color(order[i], dark).alphaF(), MaterialPainter::color(order[i - 1], dark).alphaF());
        EXPECT_LT(MaterialPainter::color(Material::UltraThick, dark).alphaF(), 1.0); // always translucent
        EXPECT_EQ(MaterialPainter::color(Material::Regular, dark).lightness() < 128, dark);
    }
}

TEST(KitDrawingTest, CriticallyDampedSpringRisesWithoutOvershoot)
{
    EXPECT_DOUBLE_EQ(Animation::criticalSpring(0), 0);
    qreal previous = 0;
    for (int ms = 25; ms <= 1000; ms += 25) {
        const qreal v = Animation::criticalSpring(ms / 1000.0);
        EXPECT_GT(v, previous);
        EXPECT_LT(v, 1.0);
        previous = v;
    }
    // 1 − (1 + ωt)e^(−ωt) with ω = 2π / 0.5 s.
    EXPECT_NEAR(Animation::criticalSpring(0.25), 1 - (1 + M_PI) * std::exp(-M_PI), 1e-12);
    EXPECT_GT(Animation::criticalSpring(Animation::springSettleMs / 1000.0), 0.999);
    const QEasingCurve curve = Animation::easing(Animation::Curve::CriticalSpring);
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1.0), 1.0);
    for (qreal t = 0; t <= 1.0; t += 0.05)
        EXPECT_LE(curve.valueForProgress(t), 1.0);
    // The other spring does overshoot.
    const QEasingCurve bouncy = Animation::easing(Animation::Curve::Spring);
    qreal peak = 0;
    for (qreal t = 0; t <= 1.0; t += 0.01)
        peak = std::max(peak, bouncy.valueForProgress(t));
    EXPECT_GT(peak, 1.0);
}

TEST(KitDrawingTest, CroppingKeepsTheCentreInTheFramesProportions)
{
    struct Case {
        QSizeF image;
        QSizeF frame;
        QRectF expected;
    };
    const QList<Case> cases{
        {{1280, 720}, {390, 300}, {172, 0, 936, 720}},
        {{600, 900}, {390, 300}, {0, 219.23076923076923, 600, 461.53846153846155}},
        {{400, 300}, {800, 600}, {0, 0, 400, 300}},
        {{0, 300}, {390, 300}, {}},
        {{400, 300}, {390, 0}, {}},
    };
    for (const Case& c : cases) {
        const QRectF r = ImageCropping::centredRect(c.image, c.frame);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-6);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-6);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-6);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-6);
    }
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_EQ(ImageCropping::cropped(image, QSizeF(390, 300)).size(), QSize(936, 720));
    EXPECT_TRUE(ImageCropping::cropped(QImage(), QSizeF(390, 300)).isNull());
}

namespace {

// Slides the presented view in from the right edge of the container, one animator per transition.
class SlideFromRight : public AnimatedTransitioning {
public:
    explicit SlideFromRight(int* animatorsMade) : made_(animatorsMade) {}
    int transitionDurationMs(const TransitionContext&) const override { return 200; }
    void animateTransition(TransitionContext& context) override { interruptibleAnimator(context)->startAnimation(); }
    PropertyAnimator* interruptibleAnimator(TransitionContext& context) override
    {
        if (animator_)
            return animator_;
        ++*made_;
        QWidget* view = context.toView() ? context.toView() : context.fromView();
        const QRect end = context.toView() ? context.finalFrame(context.toViewController())
                                           : context.initialFrame(context.fromViewController()).translated(500, 0);
        startFrame = context.toView() ? end.translated(context.containerView()->width(), 0) : view->geometry();
        view->setGeometry(startFrame);
        animator_ = new PropertyAnimator(200, Animation::Curve::EaseInOut, context.containerView());
        animator_->addAnimation(view, "geometry", end);
        animator_->addCompletion([&context](bool) { context.completeTransition(true); });
        return animator_;
    }
    void animationEnded(bool) override { animator_ = nullptr; }
    QRect startFrame;

private:
    int* made_;
    PropertyAnimator* animator_ = nullptr;
};

class SlideDelegate : public TransitioningDelegate {
public:
    std::unique_ptr<AnimatedTransitioning> animationControllerForPresented(ViewController*, ViewController* presenting,
                                                                          ViewController*) override
    {
        lastPresenting = presenting;
        auto t = std::make_unique<SlideFromRight>(&animatorsMade);
        last = t.get();
        return t;
    }
    std::unique_ptr<AnimatedTransitioning> animationControllerForDismissed(ViewController*) override
    {
        auto t = std::make_unique<SlideFromRight>(&animatorsMade);
        last = t.get();
        return t;
    }
    int animatorsMade = 0;
    SlideFromRight* last = nullptr;
    ViewController* lastPresenting = nullptr;
};

} // namespace

TEST(KitPresentationTest, TransitioningDelegateMovesThePresentedViewAndEndsThePresentation)
{
    const bool wasOn = Animation::enabled();
    Animation::setEnabled(true);
    auto* root = new ViewController;
    Window window(root);
    window.resize(400, 300);
    window.show();
    uitest::settle();
    auto* sheet = new ViewController;
    sheet->setModalPresentationStyle(PresentationStyle::FullScreen);
    auto delegate = std::make_shared<SlideDelegate>();
    sheet->setTransitioningDelegate(delegate);
    bool presented = false;
    root->present(sheet, true, [&] { presented = true; });
    ASSERT_NE(delegate->last, nullptr);
    EXPECT_EQ(delegate->lastPresenting, root);
    EXPECT_EQ(delegate->last->startFrame, QRect(400, 0, 400, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return presented; }, 10000));
    EXPECT_EQ(sheet->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(delegate->animatorsMade, 1);

    bool dismissed = false;
    QPointer<ViewController> guard(sheet);
    root->dismiss(true, [&] { dismissed = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return dismissed; }, 10000));
    EXPECT_EQ(delegate->animatorsMade, 2);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    Animation::setEnabled(wasOn);
}

TEST(KitPresentationTest, WithoutAnimationTheDelegateIsNotAsked)
{
    AnimationsDisabled still;
    auto* root = new ViewController;
    Window window(root);
    window.resize(400, 300);
    window.show();
    auto* sheet = new ViewController;
    auto delegate = std::make_shared<SlideDelegate>();
    sheet->setTransitioningDelegate(delegate);
    root->present(sheet, true);
    EXPECT_EQ(delegate->last, nullptr);
    EXPECT_EQ(root->presentedViewController(), sheet);
}

TEST(KitPresentationTest, ActionSheetTakesTheHeightOfItsActions)
{
    AnimationsDisabled still;
    for (QSize size : {QSize(700, 560), QSize(1280, 800), QSize(390, 300)}) {
        auto* root = new ViewController;
        Window window(root);
        window.resize(size);
        window.show();
        auto* sheet = new AlertController("Sort by", QString("Choose the order of the channels"), AlertController::Style::ActionSheet);
        for (const char* title : {"Name", "Number", "Recently played"})
            sheet->addAction({title, AlertController::Action::Role::Default, {}});
        sheet->addAction({"Cancel", AlertController::Action::Role::Cancel, {}});
        root->present(sheet, false);
        uitest::settle();
        const int content = sheet->heightForWidth(sheet->width());
        if (content <= size.height() - 10) {
            EXPECT_EQ(sheet->height(), content) << size.width();
            for (QPushButton* button : sheet->buttons())
                EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
        } else {
            EXPECT_EQ(sheet->height(), size.height() - 10); // capped by the window
        }
        EXPECT_EQ(sheet->geometry().bottom(), size.height() - 1);
    }
}

TEST(KitPresentationTest, RootTitleSurvivesANarrowFirstLayout)
{
    AnimationsDisabled still;
    auto* root = new ViewController;
    root->setTitle("Playlists");
    auto* nav = new NavigationController(root);
    nav->setPrefersLargeTitles(false);
    Window window(nav);
    window.resize(40, 300);
    window.show();
    uitest::settle();
    window.resize(390, 700);
    uitest::settle();
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "Playlists");
    EXPECT_TRUE(nav->navigationBar()->titleLabel()->isVisible());
}

namespace {
class ProbeMenu : public MenuView {
public:
    using MenuView::MenuView;
    QStyleOptionMenuItem optionFor(QAction* action) const
    {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option;
    }
};
} // namespace

TEST(KitDrawingTest, CheckedMenuItemsShowACheckmarkAndDisabledOnesAreDimmed)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        Theme::shared().setAppearance(appearance);
        Theme::shared().applyToApplication();
        Menu menu;
        MenuAction on{"By name"};
        on.image = "star";
        on.state = MenuAction::State::On;
        MenuAction disabled{"Unavailable"};
        disabled.disabled = true;
        menu.children = {MenuElement(on), MenuElement(disabled)};
        ProbeMenu view(menu);
        emit view.aboutToShow();
        ASSERT_EQ(view.actions().size(), 2);
        const QStyleOptionMenuItem checked = view.optionFor(view.actions()[0]);
        EXPECT_TRUE(checked.checked);
        EXPECT_TRUE(checked.icon.isNull());
        const QStyleOptionMenuItem dim = view.optionFor(view.actions()[1]);
        const QColor text = dim.palette.color(QPalette::Disabled, QPalette::Text);
        const QColor label = Theme::shared().palette().label;
        const QColor background = Theme::shared().palette().background;
        EXPECT_EQ(text.alpha(), 255);
        // Between the label and the background, clearly apart from both.
        EXPECT_GT(std::abs(text.lightness() - label.lightness()), 60);
        EXPECT_GT(std::abs(text.lightness() - background.lightness()), 60);
        EXPECT_EQ(dim.palette.color(QPalette::Disabled, QPalette::Light).alpha(), 0);
    }
    Theme::shared().setAppearance(Appearance::System);
    Theme::shared().applyToApplication();
}
