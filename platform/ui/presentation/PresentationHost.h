#pragma once

#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui {

class AnimatedTransitioning;
class TransitionContext;
class Window;

// The layer a presented controller lives in: covers the window, dims what is below for sheets and
// alerts, places the controller by its style, and runs the appearance calls of the presented
// controller and, for full-screen styles, of what it covers. One per presented controller; it
// owns that controller.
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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PresentationHost(Window* window, ViewController* presenting, ViewController* presented);
    void layoutPresented();
    ViewController* coveredRoot() const;
    void finishDismissal(std::function<void()> completion);
    // Runs a transition of the presented controller's delegate; false when it offers none.
    bool runCustomTransition(std::unique_ptr<AnimatedTransitioning> transition, ViewController* from, ViewController* to,
                             QWidget* toView, QRect fromInitial, QRect toFinal, std::function<void()> finish);

    QPointer<ViewController> presenting_;
    QPointer<ViewController> presented_;
    qreal dim_ = 1;
    bool dismissing_ = false;
    std::unique_ptr<AnimatedTransitioning> transition_;
    std::unique_ptr<TransitionContext> transitionContext_;
};

} // namespace ui
