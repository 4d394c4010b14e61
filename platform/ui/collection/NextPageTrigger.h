#pragma once

#include <functional>

namespace ui {

// Asks for the next page when the item `distanceFromEnd` places before the end of the loaded list
// appears (each time it appears; the loader ignores requests while a page is loading). With fewer
// items than that distance no appearance asks.
class NextPageTrigger {
public:
    NextPageTrigger(int distanceFromEnd, std::function<void()> loadNextPage)
        : distance_(distanceFromEnd), load_(std::move(loadNextPage))
    {
    }
    void itemAppeared(int index, int loadedCount) const
    {
        if (loadedCount - distance_ >= 0 && index == loadedCount - distance_ && load_)
            load_();
    }
    int distanceFromEnd() const { return distance_; }

private:
    int distance_;
    std::function<void()> load_;
};

} // namespace ui
