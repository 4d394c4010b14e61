#pragma once

#include "platform/ui/core/ViewController.h"
#include "platform/ui/drawing/Material.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class AnimatedTransitioning;
class TransitionContext;
class Window;

// The layer a presented controller lives in: covers the window, dims what is below for sheets and
// alerts, places the controller by its style, and runs the appearance calls of the presented
// controller and, for full-screen styles, of what it covers. One per presented controller; it
// owns that controller. While it is the top-most presentation, keys typed anywhere below it go to
// the presented controller. A sheet gets a close control unless its bar or content has one; the
// user leaves it by that control, Esc or a click on the backdrop, and is asked first when a field
// of the sheet holds typed text. When it goes, the keys go back to the widget that held them when
// it was presented, or else to the presenting screen's preferred focus.
class PresentationHost : public QWidget {
    Q_OBJECT
public:
    ~PresentationHost() override;
    static void present(Window* window, ViewController* presenting, ViewController* presented, bool animated,
                        std::function<void()> completion);
    // Dismisses `presented` and everything presented over it.
    static void dismiss(ViewController* presented, bool animated, std::function<void()> completion);

    static PresentationHost* hostOf(const ViewController* presented);
    ViewController* presented() const { return presented_; }
    void relayout() { layoutPresented(); }
    // Where the presented controller sits in the window for a window size. `contentHeight` gives
    // the presented controller's height for a width (content-sized sheets, alerts).
    static QRect frameFor(PresentationStyle style, const QList<SheetDetent>& detents, int selectedDetent, QSize window,
                          const std::function<int(int width)>& contentHeight);
    static constexpr int sheetCornerRadius = 12;
    // What a sheet shows wherever its content paints nothing.
    static QColor sheetBackground();
    // The material a sheet shows over its opaque backdrop; none shows the backdrop alone. Set
    // before the controller is presented.
    static void setSheetMaterial(ViewController* controller, std::optional<Material> material);
    static std::optional<Material> sheetMaterial(const ViewController* controller);
    // A sheet that shows a close control of its own in its content (not in its bar) gets none
    // from the presentation.
    static void setProvidesCloseControl(ViewController* controller, bool provides);
    static bool providesCloseControl(const ViewController* controller);
    // The close control of a sheet; null when the sheet has its own or none may be offered.
    QToolButton* closeButton() const { return closeButton_; }
    // The user asks to leave the sheet: it goes, after a confirmation when it holds typed text.
    void attemptDismiss();
    // Whether a widget holds text the user typed that leaving would lose (search fields aside).
    static bool holdsTypedInput(const QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PresentationHost(Window* window, ViewController* presenting, ViewController* presented);
    void layoutPresented();
    void addCloseControlIfWanted();
    void placeCloseButton();
    bool isTopMost() const;
    ViewController* coveredRoot() const;
    void finishDismissal(std::function<void()> completion);
    void giveBackFocus();
    // Runs a transition of the presented controller's delegate; false when it offers none.
    bool runCustomTransition(std::unique_ptr<AnimatedTransitioning> transition, ViewController* from, ViewController* to,
                             QWidget* toView, QRect fromInitial, QRect toFinal, std::function<void()> finish);

    QPointer<ViewController> presenting_;
    QPointer<ViewController> presented_;
    QPointer<QWidget> focusBefore_;
    QToolButton* closeButton_ = nullptr; // a child of the host
    qreal dim_ = 1;
    bool forwarding_ = false;
    bool dismissing_ = false;
    std::unique_ptr<AnimatedTransitioning> transition_;
    std::unique_ptr<TransitionContext> transitionContext_;
};

} // namespace ui
