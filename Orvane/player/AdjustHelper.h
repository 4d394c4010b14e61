#pragma once

#include <QObject>

namespace orvane {

// The shared adjustment state of the player screens: the picture brightness and the volume of
// the sliders, and the speed-up indicator of the long press. Brightness and volume are kept as
// the sliders set them (0 to 1, also when a slider overshoots) and reach every player clamped:
// brightness as the engine's "brightness" (-100 to 100, 0.5 leaves the picture as it is), volume
// as its "volume" (0 to 100).
class AdjustHelper : public QObject {
    Q_OBJECT
public:
    static AdjustHelper& shared();

    double brightness() const { return brightness_; }
    void setBrightness(double value);
    double volume() const { return volume_; }
    void setVolume(double value);
    bool showSpeedUpHUD() const { return showSpeedUpHUD_; }
    void setShowSpeedUpHUD(bool show);

    double engineBrightness() const;
    double engineVolume() const;

signals:
    void brightnessChanged(double value);
    void volumeChanged(double value);
    void showSpeedUpHUDChanged(bool show);

private:
    AdjustHelper() = default;
    double brightness_ = 0.5;
    double volume_ = 1.0;
    bool showSpeedUpHUD_ = false;
};

} // namespace orvane
