/*
 * Plays a light haptic impact when a slider's fill arrives at an end, each end with its own
 * strength.
 */
#include "Pellix/ImpactSliderFeedbackGenerator.h"

#include "platform/ui/services/Haptic.h"

namespace pellix {

void ImpactSliderFeedbackGenerator::minimumReached() { ui::Haptic::impact(ui::Haptic::Style::Light, minimumIntensity); }

void ImpactSliderFeedbackGenerator::maximumReached() { ui::Haptic::impact(ui::Haptic::Style::Light, maximumIntensity); }

} // namespace pellix
