#pragma once

namespace pellix {

// What a slider tells the hand: a drag began, and it just brought the fill to one end.
class SliderFeedbackGenerator {
public:
    virtual ~SliderFeedbackGenerator() = default;
    virtual void prepare() = 0;
    virtual void minimumReached() = 0;
    virtual void maximumReached() = 0;
};

} // namespace pellix
