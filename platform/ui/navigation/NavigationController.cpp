#include "platform/ui/navigation/NavigationController.h"

#include "platform/ui/controls/ProgressViews.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/Toolbar.h"
#include "platform/ui/theme/Animation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>

namespace ui {

namespace {
constexpr int slideMs = 350;
} // namespace

NavigationController::NavigationController(ViewController* root, QWidget* parent)
    : ViewController(parent), bar_(new NavigationBar(this)), toolbar_(new Toolbar(this)),
      progress_(new LinearProgressView(this)), content_(new QWidget(this))
{
    setFocusPolicy(Qt::StrongFocus);
    content_->lower();
    toolbar_->hide();
    progress_->hide();
    connect(bar_, &NavigationBar::backRequested, this, [this] { goBack(); });
    connect(bar_, &NavigationBar::preferredHeightChanged, this, [this] { layoutChrome(); });
    if (root)
        setViewControllers({root}, false);
}

NavigationController::~NavigationController()
{
    // A screen may use what the screens below it own (the player the playlist its browser
    // loaded): the stack goes from the top down, never in the order the screens were made.
    for (auto it = stack_.crbegin(); it != stack_.crend(); ++it)
        delete it->data();
}

QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> list;
    for (const auto& vc : stack_)
        if (vc)
            list.append(vc);
    return list;
}

ViewController* NavigationController::topViewController() const
{
    for (auto it = stack_.crbegin(); it != stack_.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

QList<ViewController*> NavigationController::appearanceChildren() const
{
    if (auto* top = topViewController())
        return {top};
    return {};
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers, bool animated)
{
    finishTransition();
    ViewController* oldTop = topViewController();
    QList<ViewController*> removed;
    for (auto* vc : viewControllers())
        if (!controllers.contains(vc))
            removed.append(vc);
    stack_.clear();
    for (auto* vc : controllers) {
        if (!vc)
            continue;
        addChildViewController(vc);
        vc->setParent(content_);
        vc->setGeometry(content_->rect());
        vc->hide();
        stack_.append(vc);
    }
    ViewController* newTop = topViewController();
    if (newTop == oldTop) {
        if (newTop)
            newTop->show();
        for (auto* vc : removed) {
            vc->willMoveToParent(nullptr);
            vc->removeFromParentViewController();
            vc->deleteLater();
        }
        updateBars();
        return;
    }
    startTransition(oldTop, newTop, true, animated, removed);
}

void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    if (!controller || stack_.contains(QPointer<ViewController>(controller)))
        return;
    finishTransition();
    ViewController* from = topViewController();
    addChildViewController(controller);
    controller->setParent(content_);
    controller->setGeometry(content_->rect());
    stack_.append(controller);
    startTransition(from, controller, true, animated, {});
}

ViewController* NavigationController::popViewController(bool animated)
{
    finishTransition();
    const auto list = viewControllers();
    if (list.size() <= 1)
        return nullptr;
    ViewController* top = list.last();
    ViewController* below = list.at(list.size() - 2);
    stack_.removeAll(QPointer<ViewController>(top));
    top->willMoveToParent(nullptr);
    startTransition(top, below, false, animated, {top});
    return top;
}

void NavigationController::popToRootViewController(bool animated)
{
    finishTransition();
    const auto list = viewControllers();
    if (list.size() <= 1)
        return;
    ViewController* top = list.last();
    QList<ViewController*> removed = list.mid(1);
    for (auto* vc : removed) {
        stack_.removeAll(QPointer<ViewController>(vc));
        vc->willMoveToParent(nullptr);
    }
    startTransition(top, list.first(), false, animated, removed);
}

void NavigationController::startTransition(ViewController* from, ViewController* to, bool push, bool animated,
                                           QList<ViewController*> removed)
{
    const bool onScreen = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    const bool animate = animated && onScreen && Animation::enabled() && from && to;
    transition_ = Transition{};
    transition_.active = true;
    transition_.animated = animate;
    transition_.from = from;
    transition_.to = to;
    for (auto* vc : removed)
        transition_.removed.append(vc);

    if (delegate_ && to)
        delegate_->willShow(this, to, animate);
    if (to) {
        to->setGeometry(content_->rect());
        to->show();
        to->raise();
        if (!push && from)
            from->raise(); // a pop slides the old top away over the one below
    }
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animate);
        if (to)
            to->beginAppearanceTransition(true, animate);
    } else if (to) {
        to->loadViewIfNeeded();
    }
    updateBars();

    if (!animate) {
        completeTransition();
        return;
    }
    const int w = content_->width();
    auto slide = [this](QWidget* widget, QPoint start, QPoint end) {
        widget->move(start);
        auto* animation = new QPropertyAnimation(widget, "pos", this);
        animation->setDuration(slideMs);
        animation->setEasingCurve(Animation::easing(Animation::Curve::EaseOut));
        animation->setStartValue(start);
        animation->setEndValue(end);
        ++transition_.pending;
        transition_.animations.append(animation);
        connect(animation, &QPropertyAnimation::finished, this, [this] {
            if (--transition_.pending == 0)
                completeTransition();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    };
    if (push) {
        slide(to, QPoint(w, 0), QPoint(0, 0));
        slide(from, QPoint(0, 0), QPoint(-w / 3, 0));
    } else {
        slide(to, QPoint(-w / 3, 0), QPoint(0, 0));
        slide(from, QPoint(0, 0), QPoint(w, 0));
    }
}

void NavigationController::finishTransition()
{
    if (!transition_.active)
        return;
    for (const auto& a : transition_.animations)
        if (auto* animation = qobject_cast<QPropertyAnimation*>(a.data())) {
            animation->disconnect(this);
            animation->setCurrentTime(animation->duration());
            animation->stop();
        }
    completeTransition();
}

void NavigationController::completeTransition()
{
    if (!transition_.active)
        return;
    Transition t = transition_;
    transition_ = Transition{};
    const bool onScreen = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    const QWidget* focus = window()->focusWidget();
    const bool keysLeave = t.from && t.from != t.to && focus && t.from->isAncestorOf(focus);
    if (t.to)
        t.to->move(0, 0);
    if (t.from && t.from != t.to) {
        t.from->hide();
        t.from->move(0, 0);
    }
    if (onScreen) {
        if (t.from)
            t.from->endAppearanceTransition();
        if (t.to)
            t.to->endAppearanceTransition();
    }
    // Keys that were in the screen that went stay with the stack (hiding that screen hands them
    // to whatever comes next in the window, the sheet's backdrop even, where Esc leaves the sheet):
    // the new screen's named widget takes them, else the stack, so Esc and Alt+Left go back.
    if (keysLeave && t.to) {
        const QWidget* now = window()->focusWidget();
        if (!now || !now->isVisible() || !isAncestorOf(now)) {
            QWidget* named = t.to->preferredFocusWidget();
            (named && named->isVisible() ? named : static_cast<QWidget*>(this))->setFocus(Qt::OtherFocusReason);
        }
    }
    for (const auto& vc : t.removed) {
        if (!vc)
            continue;
        vc->hide();
        vc->removeFromParentViewController();
        vc->deleteLater();
    }
    if (t.to && t.to->parentViewController() == this)
        t.to->didMoveToParent(this);
    if (delegate_ && t.to)
        delegate_->didShow(this, t.to, t.animated);
}

bool NavigationController::showsLargeTitle(ViewController* controller) const
{
    if (!prefersLargeTitles_ || !controller)
        return false;
    switch (controller->navigationItem()->largeTitleDisplayMode()) {
    case NavigationItem::LargeTitleDisplayMode::Always: return true;
    case NavigationItem::LargeTitleDisplayMode::Never: return false;
    case NavigationItem::LargeTitleDisplayMode::Automatic: break;
    }
    // Automatic follows the controller below; the root shows it.
    const auto list = viewControllers();
    const int index = list.indexOf(controller);
    if (index <= 0)
        return true;
    return showsLargeTitle(list.at(index - 1));
}

void NavigationController::updateBars()
{
    ViewController* top = topViewController();
    std::optional<QString> back;
    const auto list = viewControllers();
    if (list.size() > 1) {
        ViewController* previous = list.at(list.size() - 2);
        back = previous->navigationItem()->backButtonTitle().value_or(previous->title());
    }
    bar_->setContent(top ? top->navigationItem() : nullptr, back, showsLargeTitle(top));
    if (toolbarConnection_)
        disconnect(toolbarConnection_);
    if (top) {
        toolbarConnection_ = connect(top, &ViewController::toolbarItemsChanged, this,
                                     [this, top] { toolbar_->setItems(top->toolbarItems()); });
        toolbar_->setItems(top->toolbarItems());
    }
    layoutChrome();
}

void NavigationController::setPrefersLargeTitles(bool prefers)
{
    prefersLargeTitles_ = prefers;
    updateBars();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    barHidden_ = hidden;
    layoutChrome();
}

void NavigationController::setBarStyle(BarStyle style)
{
    barStyle_ = style;
    bar_->setTransparent(style == BarStyle::Transparent);
    layoutChrome();
}

qreal NavigationController::barAlpha() const { return bar_->backgroundAlpha(); }
void NavigationController::setBarAlpha(qreal alpha) { bar_->setBackgroundAlpha(alpha); }

void NavigationController::setToolbarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    toolbarHidden_ = hidden;
    layoutChrome();
}

void NavigationController::setProgress(std::optional<qreal> fraction)
{
    progress_->setVisible(fraction.has_value());
    if (fraction)
        progress_->setProgress(*fraction);
    layoutChrome();
}

bool NavigationController::goBack()
{
    if (presentedViewController())
        return false;
    ViewController* top = topViewController();
    if (top && top->presentedViewController())
        return false;
    if (top && top->handleBack())
        return true;
    if (viewControllers().size() <= 1)
        return false;
    return popViewController(true) != nullptr;
}

void NavigationController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    layoutChrome();
}

void NavigationController::setProgressLineHeight(int height)
{
    progressHeight_ = std::max(1, height);
    layoutChrome();
}

void NavigationController::layoutChrome()
{
    const int w = width();
    const int h = height();
    const int barH = barHidden_ ? 0 : bar_->preferredHeight();
    const int toolH = toolbarHidden_ ? 0 : Toolbar::barHeight;
    bar_->setVisible(!barHidden_);
    toolbar_->setVisible(!toolbarHidden_);
    bar_->setGeometry(0, 0, w, barH);
    toolbar_->setGeometry(0, h - toolH, w, toolH);
    const int top = barStyle_ == BarStyle::Transparent ? 0 : barH;
    content_->setGeometry(0, top, w, std::max(0, h - top - toolH));
    progress_->setGeometry(0, std::max(0, barH - progressHeight_), w, progressHeight_);
    for (auto* vc : viewControllers())
        if (!transition_.active || (vc != transition_.from && vc != transition_.to))
            vc->setGeometry(content_->rect());
        else
            vc->resize(content_->size());
    bar_->raise();
    progress_->raise();
    toolbar_->raise();
}

void NavigationController::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::BackButton && goBack()) {
        event->accept();
        return;
    }
    ViewController::mousePressEvent(event);
}

void NavigationController::keyPressEvent(QKeyEvent* event)
{
    const bool back = (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
                      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier) ||
                      event->key() == Qt::Key_Back;
    if (back && goBack()) {
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

} // namespace ui
