#pragma once

#include "platform/ui/core/ViewController.h"

#include <QPointer>

namespace ui {

// A controller whose content is one view (a declarative screen written as a widget), filling it.
class HostingController : public ViewController {
    Q_OBJECT
public:
    explicit HostingController(QWidget* rootView = nullptr, QWidget* parent = nullptr);
    QWidget* rootView() const { return root_; }
    // The controller takes the view; the previous one is deleted.
    void setRootView(QWidget* view);
    // Without a background of its own, so what lies below shows through (overlays on video).
    static HostingController* transparent(QWidget* rootView);

protected:
    QWidget* ownPreferredFocusWidget() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> root_;
};

} // namespace ui
