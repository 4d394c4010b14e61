#pragma once

#include "platform/ui/core/ViewController.h"

#include <QPointer>

#include <optional>

namespace ui {

class LinearProgressView;
class NavigationBar;
class NavigationController;
class Toolbar;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShow(NavigationController* navigation, ViewController* controller, bool animated)
    {
        Q_UNUSED(navigation); Q_UNUSED(controller); Q_UNUSED(animated);
    }
    virtual void didShow(NavigationController* navigation, ViewController* controller, bool animated)
    {
        Q_UNUSED(navigation); Q_UNUSED(controller); Q_UNUSED(animated);
    }
};

// A stack of controllers under a navigation bar, with a toolbar below and a thin progress line
// under the bar. Push and pop slide; Esc, Alt+Left and the mouse's back button go back. The stack
// owns its controllers: a popped controller is deleted once it is off screen.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    enum class BarStyle { Opaque, Transparent }; // a transparent bar lies over the content

    explicit NavigationController(ViewController* root = nullptr, QWidget* parent = nullptr);
    ~NavigationController() override;

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    void setViewControllers(const QList<ViewController*>& controllers, bool animated = false);
    void pushViewController(ViewController* controller, bool animated = true);
    ViewController* popViewController(bool animated = true); // nullptr at the root
    void popToRootViewController(bool animated = true);
    bool isTransitioning() const { return transition_.active; }
    // Ends a running slide at once (its end state and callbacks happen now).
    void finishTransition();

    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers);
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    qreal barAlpha() const;
    void setBarAlpha(qreal alpha);
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);
    // A progress line under the bar; absent hides it.
    void setProgress(std::optional<qreal> fraction);
    int progressLineHeight() const { return progressHeight_; }
    void setProgressLineHeight(int height);

    NavigationControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(NavigationControllerDelegate* delegate) { delegate_ = delegate; }

    NavigationBar* navigationBar() const { return bar_; }
    Toolbar* toolbar() const { return toolbar_; }
    LinearProgressView* progressView() const { return progress_; }
    QWidget* contentArea() const { return content_; }

    // Goes back unless something is presented over the stack: the top controller is asked first
    // (ViewController::handleBack), else the stack pops one level. True when something went back.
    bool goBack();

protected:
    QList<ViewController*> appearanceChildren() const override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutChrome();
    void updateBars();
    bool showsLargeTitle(ViewController* controller) const;
    void startTransition(ViewController* from, ViewController* to, bool push, bool animated,
                         QList<ViewController*> removed);

    struct Transition {
        bool active = false;
        bool animated = false;
        QPointer<ViewController> from;
        QPointer<ViewController> to;
        QList<QPointer<ViewController>> removed;
        QList<QPointer<QObject>> animations;
        int pending = 0;
    };
    void completeTransition();

    QList<QPointer<ViewController>> stack_;
    NavigationBar* bar_;
    Toolbar* toolbar_;
    LinearProgressView* progress_;
    QWidget* content_;
    NavigationControllerDelegate* delegate_ = nullptr;
    bool prefersLargeTitles_ = false;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    int progressHeight_ = 2;
    BarStyle barStyle_ = BarStyle::Opaque;
    Transition transition_;
    QMetaObject::Connection toolbarConnection_;
};

} // namespace ui
