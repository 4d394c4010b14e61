#pragma once

#include "Pellix/SliderFeedbackGenerator.h"

namespace pellix {

// Light impacts through the kit's haptics: a softer one at the lower end than at the upper.
class ImpactSliderFeedbackGenerator : public SliderFeedbackGenerator {
public:
    static constexpr double minimumIntensity = 0.75;
    static constexpr double maximumIntensity = 1.0;

    // A desktop actuator needs no warming up.
    void prepare() override {}
    void minimumReached() override;
    void maximumReached() override;
};

} // namespace pellix
