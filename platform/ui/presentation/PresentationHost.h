#pragma once

#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

class Window;

// The layer a presented controller lives in: covers the window, dims what is below for sheets and
// alerts, places the controller by its style, and runs the appearance calls of the presented
// controller and, for full-screen styles, of what it covers. One per presented controller; it
// owns that controller.
class PresentationHost : public QWidget {
    Q_OBJECT
public:
    static void present(Window* window, ViewController* presenting, ViewController* presented, bool animated,
                        std::function<void()> completion);
    // Dismisses `presented` and everything presented over it.
    static void dismiss(ViewController* presented, bool animated, std::function<void()> completion);

    static PresentationHost* hostOf(const ViewController* presented);
    ViewController* presented() const { return presented_; }
    void relayout() { layoutPresented(); }
    // Where the presented controller sits in the window for a window size.
    static QRect frameFor(PresentationStyle style, const QList<SheetDetent>& detents, int selectedDetent, QSize window,
                          QSize preferred);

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

    QPointer<ViewController> presenting_;
    QPointer<ViewController> presented_;
    qreal dim_ = 1;
    bool dismissing_ = false;
};

} // namespace ui
