#pragma once

#include <QObject>

namespace orvane {

// The shared adjustment state of the player screens: brightness and volume of the gestures, and
// the speed-up indicator of the long press.
class AdjustHelper : public QObject {
    Q_OBJECT
public:
    static AdjustHelper& shared();

    double brightness = 0;  // the engine's video brightness, -100 to 100
    double volume = 1.0;    // 0 to 1
    bool showSpeedUpHUD() const { return showSpeedUpHUD_; }
    void setShowSpeedUpHUD(bool show);

signals:
    void showSpeedUpHUDChanged(bool show);

private:
    AdjustHelper() = default;
    bool showSpeedUpHUD_ = false;
};

} // namespace orvane
