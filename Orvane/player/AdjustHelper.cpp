#include "Orvane/player/AdjustHelper.h"

namespace orvane {

AdjustHelper& AdjustHelper::shared()
{
    static AdjustHelper* instance = new AdjustHelper; // for the life of the process
    return *instance;
}

void AdjustHelper::setShowSpeedUpHUD(bool show)
{
    showSpeedUpHUD_ = show;
    emit showSpeedUpHUDChanged(show);
}

} // namespace orvane
