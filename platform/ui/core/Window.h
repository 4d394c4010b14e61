#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

class ViewController;

// A top-level window whose content is one root controller. The root appears when the window is
// shown and disappears when it is hidden; presented controllers are layered over it.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(ViewController* root = nullptr, QWidget* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const;
    void setRootViewController(ViewController* root); // the window takes it; the old root is deleted
    // The root followed through its presented controllers; nothing without a root.
    ViewController* topViewController() const;

    // The active window when it is one of ours, else the most recently shown visible one.
    static Window* keyWindow();
    static QList<Window*> windows();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutContent();
    QPointer<ViewController> root_;
    quint64 shownOrder_ = 0;
};

} // namespace ui
