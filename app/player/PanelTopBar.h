#pragma once

#include "app/player/FakeNavigationBar.h"

#include <functional>

class QLabel;
class QToolButton;

// The top bar of the channel panel's side panes: a back arrow at the leading edge and the pane's
// title centred over the bar.
class PanelTopBar : public FakeNavigationBar {
    Q_OBJECT
public:
    PanelTopBar(const QString& title, std::function<void()> back, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QToolButton* backButton() const { return back_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* title_;
    QToolButton* back_;
};
