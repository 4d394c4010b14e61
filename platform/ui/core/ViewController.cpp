#include "platform/ui/core/ViewController.h"

#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/layout/AnchorLayout.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/presentation/PresentationHost.h"

#include <QLineEdit>

namespace ui {

namespace {
constexpr const char* preferredFocusProperty = "ui_preferredFocusWidget";
}

ViewController::ViewController(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

ViewController::~ViewController()
{
    // Child widgets die after this body (in ~QWidget), when our lists are gone already: cut the
    // links now so no child reaches back into a half-destroyed parent.
    for (const auto& child : std::as_const(children_))
        if (child)
            child->parent_ = nullptr;
    if (parent_)
        parent_->children_.removeAll(QPointer<ViewController>(this));
}

void ViewController::loadViewIfNeeded()
{
    if (loaded_)
        return;
    loaded_ = true;
    viewDidLoad();
}

void ViewController::setTitle(const QString& title)
{
    if (title_ == title)
        return;
    title_ = title;
    if (navigationItem_)
        navigationItem_->setTitle(title);
    emit titleChanged(title);
}

NavigationItem* ViewController::navigationItem()
{
    if (!navigationItem_) {
        navigationItem_ = new NavigationItem(this);
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

void ViewController::setToolbarItems(const QList<BarButtonItem*>& items)
{
    for (auto* item : items)
        if (item && !item->parent())
            item->setParent(this);
    toolbarItems_ = items;
    emit toolbarItemsChanged();
}

QList<ViewController*> ViewController::childViewControllers() const
{
    QList<ViewController*> list;
    for (const auto& child : children_)
        if (child)
            list.append(child);
    return list;
}

void ViewController::addChildViewController(ViewController* child)
{
    if (!child || child == this)
        return;
    if (child->parent_ == this)
        return;
    if (child->parent_)
        child->removeFromParentViewController();
    child->willMoveToParent(this);
    child->parent_ = this;
    children_.append(child);
}

void ViewController::removeFromParentViewController()
{
    if (!parent_)
        return;
    parent_->children_.removeAll(QPointer<ViewController>(this));
    parent_ = nullptr;
    didMoveToParent(nullptr);
}

void ViewController::addChild(ViewController* child, QWidget* container, QWidget* above, QWidget* below,
                              const std::function<void(QWidget*, QWidget*)>& layout)
{
    if (!child)
        return;
    QWidget* into = container ? container : this;
    addChildViewController(child);
    if (layout) {
        if (child->parentWidget() != into)
            child->setParent(into);
        layout(into, child);
    } else {
        pin(child, into, EdgeInsets::all(0), above, below);
    }
    child->show();
    // A child embedded into a controller already on screen appears with it at once.
    if (state_ == AppearanceState::Appeared || state_ == AppearanceState::Appearing) {
        child->beginAppearanceTransition(true, false);
        if (state_ == AppearanceState::Appeared)
            child->endAppearanceTransition();
    }
    child->didMoveToParent(this);
}

ViewController* ViewController::addChild(QWidget* view, const std::function<void(QWidget*, QWidget*)>& layout)
{
    auto* host = new HostingController(view);
    addChild(host, nullptr, nullptr, nullptr, layout);
    return host;
}

void ViewController::setSelectedDetent(int index)
{
    selectedDetent_ = std::clamp(index, 0, std::max(0, int(detents_.size()) - 1));
    if (auto* host = PresentationHost::hostOf(this))
        host->relayout();
}

NavigationController* ViewController::navigationControllerOf(const QWidget* widget)
{
    ViewController* controller = of(widget);
    if (!controller)
        return nullptr;
    if (auto* nav = qobject_cast<NavigationController*>(controller))
        return nav;
    return controller->navigationController();
}

void ViewController::removeFromParentCompletely()
{
    willMoveToParent(nullptr);
    if (state_ == AppearanceState::Appeared || state_ == AppearanceState::Appearing) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
    if (auto* layout = AnchorLayout::of(parentWidget()))
        layout->removeWidget(this);
    hide();
    setParent(nullptr);
    removeFromParentViewController();
}

NavigationController* ViewController::navigationController() const
{
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = qobject_cast<NavigationController*>(p))
            return nav;
    // A controller presented from inside a navigation stack is not in it.
    return nullptr;
}

ViewController* ViewController::presentationContext() const
{
    // A child presents through its outermost container, as the container owns the screen.
    auto* context = const_cast<ViewController*>(this);
    while (context->parent_)
        context = context->parent_;
    return context;
}

ViewController* ViewController::presentedViewController() const
{
    return presentationContext()->presented_;
}

void ViewController::present(ViewController* controller, bool animated, std::function<void()> completion)
{
    ViewController* context = presentationContext();
    if (!controller || context->presented_ || controller == this || controller == context)
        return;
    Window* window = qobject_cast<Window*>(this->window());
    if (!window)
        return; // not on screen: there is nothing to present over
    PresentationHost::present(window, context, controller, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    if (ViewController* presented = presentedViewController()) {
        PresentationHost::dismiss(presented, animated, std::move(completion));
        return;
    }
    if (presenting_) {
        PresentationHost::dismiss(this, animated, std::move(completion));
        return;
    }
    if (completion)
        completion();
}

void ViewController::setPresentationLink(ViewController* presenting, ViewController* presented)
{
    if (presenting)
        presenting->presented_ = presented;
    if (presented)
        presented->presenting_ = presenting;
}

ViewController* ViewController::topMost()
{
    Window* window = Window::keyWindow();
    return window ? window->topViewController() : nullptr;
}

NavigationController* ViewController::topNavigationController()
{
    ViewController* top = topMost();
    if (!top)
        return nullptr;
    if (auto* nav = qobject_cast<NavigationController*>(top))
        return nav;
    return top->navigationController();
}

ViewController* ViewController::of(const QWidget* widget)
{
    for (auto* w = const_cast<QWidget*>(widget); w; w = w->parentWidget())
        if (auto* vc = qobject_cast<ViewController*>(w))
            return vc;
    return nullptr;
}

QList<ViewController*> ViewController::appearanceChildren() const
{
    QList<ViewController*> list;
    for (auto* child : childViewControllers())
        if (!child->isHidden())
            list.append(child);
    return list;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    const AppearanceState target = appearing ? AppearanceState::Appearing : AppearanceState::Disappearing;
    if (state_ == target)
        return;
    if (appearing && state_ == AppearanceState::Appeared)
        return;
    if (!appearing && state_ == AppearanceState::Disappeared)
        return;
    pendingAnimated_ = animated;
    if (appearing) {
        loadViewIfNeeded();
        state_ = AppearanceState::Appearing;
        viewWillAppear(animated);
    } else {
        state_ = AppearanceState::Disappearing;
        viewWillDisappear(animated);
    }
    for (auto* child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (state_ == AppearanceState::Appearing) {
        state_ = AppearanceState::Appeared;
        viewDidAppear(pendingAnimated_);
        takeKeysOnAppearance();
    } else if (state_ == AppearanceState::Disappearing) {
        state_ = AppearanceState::Disappeared;
        viewDidDisappear(pendingAnimated_);
    } else {
        return;
    }
    for (auto* child : childViewControllers())
        child->endAppearanceTransition();
}

void ViewController::setPreferredFocusWidget(QWidget* view, QWidget* target)
{
    view->setProperty(preferredFocusProperty, QVariant::fromValue(QPointer<QWidget>(target)));
}

QWidget* ViewController::namedFocusWidget(const QWidget* view)
{
    return view ? view->property(preferredFocusProperty).value<QPointer<QWidget>>().data() : nullptr;
}

QWidget* ViewController::ownPreferredFocusWidget() const
{
    return namedFocusWidget(this);
}

QWidget* ViewController::preferredFocusWidget() const
{
    if (QWidget* own = ownPreferredFocusWidget())
        return own;
    for (auto* child : appearanceChildren())
        if (QWidget* named = child->preferredFocusWidget())
            return named;
    return nullptr;
}

void ViewController::takeKeysOnAppearance()
{
    // A screen that went (a pushed one, the player) leaves the focus on nothing the keys can use:
    // the screen's grid or list takes it, so the arrows and Return work without a click.
    offerKeys(ownPreferredFocusWidget());
}

void ViewController::offerKeys(QWidget* target)
{
    ViewController* screen = of(target);
    if (!target || !screen || !target->isVisible() || screen->presentedViewController())
        return;
    const QWidget* focus = target->window()->focusWidget();
    if (focus && focus->isVisible() && (screen->isAncestorOf(focus) || qobject_cast<const QLineEdit*>(focus)))
        return;
    target->setFocus(Qt::OtherFocusReason);
}

} // namespace ui
