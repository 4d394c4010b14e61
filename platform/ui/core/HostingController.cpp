#include "platform/ui/core/HostingController.h"

namespace ui {

HostingController::HostingController(QWidget* rootView, QWidget* parent) : ViewController(parent)
{
    if (rootView)
        setRootView(rootView);
}

void HostingController::setRootView(QWidget* view)
{
    if (root_ && root_ != view)
        root_->deleteLater();
    root_ = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
}

HostingController* HostingController::transparent(QWidget* rootView)
{
    auto* controller = new HostingController(rootView);
    controller->setAttribute(Qt::WA_TranslucentBackground);
    controller->setAutoFillBackground(false);
    return controller;
}

QWidget* HostingController::ownPreferredFocusWidget() const
{
    if (QWidget* own = ViewController::ownPreferredFocusWidget())
        return own;
    return namedFocusWidget(root_);
}

void HostingController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    if (root_)
        root_->setGeometry(rect());
}

} // namespace ui
