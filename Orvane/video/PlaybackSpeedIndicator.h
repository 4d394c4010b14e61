#pragma once

#include "Orvane/video/OSDFadingView.h"

#include <QTimer>

namespace orvane {

// The badge of a held picture: three arrows lit one after the other and "Fast forward" (or the
// factor, "3×"). The arrows walk only while the badge shows.
class PlaybackSpeedIndicator : public OSDFadingView {
    Q_OBJECT
public:
    static constexpr int stepMs = 300;

    explicit PlaybackSpeedIndicator(int speed, QWidget* parent = nullptr);

    static QString text(int speed);
    int index() const { return index_; }
    void step();
    bool isStepping() const { return timer_.isActive(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int speed_;
    int index_ = 0;
    QTimer timer_;
};

} // namespace orvane
