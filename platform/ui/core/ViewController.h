#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class TransitioningDelegate;
class Window;

// How a presented controller is shown.
enum class PresentationStyle {
    FullScreen, // covers the window; what it covers disappears
    Sheet,      // a bottom panel over a dimmed backdrop, sized by its detents
    Alert,      // a small centred card over a dimmed backdrop
};

// A height a sheet may take, as a fraction of the window's height; 0 is the height of the sheet's
// own content, capped by the window.
struct SheetDetent {
    qreal fraction = 1.0;
    static SheetDetent medium() { return {0.5}; }
    static SheetDetent large() { return {1.0}; }
    static SheetDetent content() { return {0.0}; }
    bool operator==(const SheetDetent&) const = default;
};

// A screen or a part of one, with the life cycle the screens rely on: loaded on first appearance,
// told when it will and did appear and disappear, holding child controllers, presenting others.
// It is its own view. Containers (windows, navigation, presentation, parents) drive appearance.
class ViewController : public QWidget {
    Q_OBJECT
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    bool isViewLoaded() const { return loaded_; }
    void loadViewIfNeeded();

    QString title() const { return title_; }
    void setTitle(const QString& title);
    NavigationItem* navigationItem();

    QList<BarButtonItem*> toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(const QList<BarButtonItem*>& items); // the controller takes the items

    // Child controllers.
    ViewController* parentViewController() const { return parent_; }
    QList<ViewController*> childViewControllers() const;
    // Registers a child without placing its view (containers place it themselves).
    void addChildViewController(ViewController* child);
    void removeFromParentViewController();
    // Embeds a child: registered, its view put into `container` (this controller by default)
    // above or below a sibling, placed by `layout` or pinned to all edges, then told it moved here.
    void addChild(ViewController* child, QWidget* container = nullptr, QWidget* above = nullptr, QWidget* below = nullptr,
                  const std::function<void(QWidget* container, QWidget* childView)>& layout = {});
    // Embeds a declarative view: wrapped in a hosting controller, added into this controller.
    ViewController* addChild(QWidget* view, const std::function<void(QWidget* container, QWidget* childView)>& layout = {});
    // Told it moves to no parent, its view taken out, removed from its parent.
    void removeFromParentCompletely();
    virtual void willMoveToParent(ViewController* parent) { Q_UNUSED(parent); }
    virtual void didMoveToParent(ViewController* parent) { Q_UNUSED(parent); }

    // The nearest navigation controller above (itself excluded).
    NavigationController* navigationController() const;
    // Asked first when the user goes back (Esc, Alt+Left, the mouse's back button, the bar's back
    // button) while this controller is on top of a navigation stack: a controller that goes back
    // its own way (a player leaving full screen before it leaves) does so and returns true, and
    // the stack pops nothing itself.
    virtual bool handleBack() { return false; }

    // Presentation. The presented controller is owned by the presentation and deleted after it is
    // dismissed. Presenting while something is presented already does nothing.
    PresentationStyle modalPresentationStyle() const { return style_; }
    void setModalPresentationStyle(PresentationStyle style) { style_ = style; }
    QList<SheetDetent> sheetDetents() const { return detents_; }
    void setSheetDetents(const QList<SheetDetent>& detents) { detents_ = detents; selectedDetent_ = 0; }
    // Which detent a presented sheet takes; the sheet resizes to it at once.
    int selectedDetent() const { return selectedDetent_; }
    void setSelectedDetent(int index);
    // A sheet that the backdrop and Esc do not dismiss.
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool on) { modalInPresentation_ = on; }
    // Chooses how this controller comes and goes when presented; none keeps the kit's slide.
    std::shared_ptr<TransitioningDelegate> transitioningDelegate() const { return transitioningDelegate_; }
    void setTransitioningDelegate(std::shared_ptr<TransitioningDelegate> delegate) { transitioningDelegate_ = std::move(delegate); }

    void present(ViewController* controller, bool animated = true, std::function<void()> completion = {});
    // Dismisses what this controller presents; a presented controller asks its presenter.
    void dismiss(bool animated = true, std::function<void()> completion = {});
    // A controller inside a container presents through the outermost one: that one is the
    // presenting controller, and every controller inside it sees what it presents.
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const { return presenting_; }

    // The key window's root followed through its presented controllers; nothing without one.
    static ViewController* topMost();
    // topMost itself when it is a navigation controller, else the one it sits in.
    static NavigationController* topNavigationController();
    // The controller that holds a widget: the widget itself or its nearest ancestor controller.
    static ViewController* of(const QWidget* widget);
    // The navigation controller of that controller.
    static NavigationController* navigationControllerOf(const QWidget* widget);

    // Driven by containers; forwarded to the children that appear with this controller.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return state_; }

    // The widget that takes the keys when this screen appears and when what was presented over it
    // goes: the one named for this controller (or its hosted view), else that of the child that
    // shows. Null when none is named.
    QWidget* preferredFocusWidget() const;
    // Names the widget (a grid, a list) that takes the keys when the screen of `view` appears;
    // `view` is a controller or the root view of a hosting controller.
    static void setPreferredFocusWidget(QWidget* view, QWidget* target);
    // Gives `target` the keys unless they are in use: focus already inside its screen, a field
    // being typed in, or something presented over the screen keeps them. For content that shows
    // after its screen appeared (a grid that replaces a spinner).
    static void offerKeys(QWidget* target);

signals:
    void titleChanged(const QString& title);
    void toolbarItemsChanged();

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    // The children whose appearance follows this controller's: by default every child whose view
    // is not hidden; containers narrow it (a navigation controller forwards to its top only).
    virtual QList<ViewController*> appearanceChildren() const;
    // The widget named for this controller itself (a hosting controller: or for its root view).
    virtual QWidget* ownPreferredFocusWidget() const;
    static QWidget* namedFocusWidget(const QWidget* view);

private:
    void takeKeysOnAppearance();
    friend class PresentationHost;
    friend class Window;
    static void setPresentationLink(ViewController* presenting, ViewController* presented);
    ViewController* presentationContext() const;

    bool loaded_ = false;
    QString title_;
    NavigationItem* navigationItem_ = nullptr;
    QList<BarButtonItem*> toolbarItems_;
    QPointer<ViewController> parent_;
    QList<QPointer<ViewController>> children_;
    PresentationStyle style_ = PresentationStyle::Sheet;
    QList<SheetDetent> detents_{SheetDetent::large()};
    int selectedDetent_ = 0;
    bool modalInPresentation_ = false;
    std::shared_ptr<TransitioningDelegate> transitioningDelegate_;
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
    AppearanceState state_ = AppearanceState::Disappeared;
    bool pendingAnimated_ = false;
};

} // namespace ui
