/*
 * Stores the slider values unclamped, announces each set, even of an unchanged value, and converts
 * them to the engine's ranges on reading.
 */
#include "Orvane/player/AdjustHelper.h"

#include <algorithm>

namespace orvane {

AdjustHelper& AdjustHelper::shared()
{
    static AdjustHelper* instance = new AdjustHelper; // for the life of the process
    return *instance;
}

void AdjustHelper::setBrightness(double value)
{
    brightness_ = value;
    emit brightnessChanged(value);
}

void AdjustHelper::setVolume(double value)
{
    volume_ = value;
    emit volumeChanged(value);
}

void AdjustHelper::setShowSpeedUpHUD(bool show)
{
    showSpeedUpHUD_ = show;
    emit showSpeedUpHUDChanged(show);
}

// A slider at 0.75 gives (0.75 - 0.5) * 200 = 50; one that overshot to 1.2 counts as 1.0 and gives
// 100.
double AdjustHelper::engineBrightness() const { return (std::clamp(brightness_, 0.0, 1.0) - 0.5) * 200.0; }
double AdjustHelper::engineVolume() const { return std::clamp(volume_, 0.0, 1.0) * 100.0; }

} // namespace orvane
