#include "platform/ui/core/Window.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/presentation/PresentationHost.h"

#include <QApplication>
#include <QEvent>

namespace ui {

namespace {
QList<Window*>& registry()
{
    static QList<Window*> list;
    return list;
}
quint64 showCounter = 0;
} // namespace

Window::Window(ViewController* root, QWidget* parent) : QWidget(parent)
{
    registry().append(this);
    resize(1024, 768);
    if (root)
        setRootViewController(root);
}

Window::~Window()
{
    registry().removeAll(this);
}

void Window::setRootViewController(ViewController* root)
{
    if (root == root_)
        return;
    const bool onScreen = isVisible();
    if (root_) {
        if (onScreen) {
            root_->beginAppearanceTransition(false, false);
            root_->endAppearanceTransition();
        }
        root_->deleteLater();
    }
    root_ = root;
    if (!root)
        return;
    root->setParent(this);
    root->lower();
    layoutContent();
    root->show();
    if (onScreen) {
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
    }
}

ViewController* Window::rootViewController() const { return root_; }

ViewController* Window::topViewController() const
{
    ViewController* top = root_;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

Window* Window::keyWindow()
{
    if (auto* active = qobject_cast<Window*>(QApplication::activeWindow()))
        return active;
    Window* latest = nullptr;
    for (auto* w : registry())
        if (w->isVisible() && (!latest || w->shownOrder_ > latest->shownOrder_))
            latest = w;
    return latest;
}

QList<Window*> Window::windows() { return registry(); }

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    shownOrder_ = ++showCounter;
    layoutContent();
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (root_) {
        root_->beginAppearanceTransition(false, false);
        root_->endAppearanceTransition();
    }
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void Window::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        shownOrder_ = ++showCounter;
}

void Window::layoutContent()
{
    if (root_)
        root_->setGeometry(rect());
    for (auto* host : findChildren<PresentationHost*>(Qt::FindDirectChildrenOnly))
        host->setGeometry(rect());
}

} // namespace ui
