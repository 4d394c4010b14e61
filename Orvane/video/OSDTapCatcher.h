#pragma once

#include <QWidget>

namespace orvane {

// The picture under the on-screen display: a click on it is the background tap, and any pointer
// move over it counts as attention. A press that became a long press (held, or the right button)
// releases without a click.
class OSDTapCatcher : public QWidget {
    Q_OBJECT
public:
    explicit OSDTapCatcher(QWidget* parent = nullptr);

public slots:
    void cancelClick() { clickPending_ = false; }

signals:
    void tapped();
    void pointerMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool clickPending_ = false;
};

} // namespace orvane
