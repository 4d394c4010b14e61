#pragma once

#include <functional>

namespace ui {

// Asks for the next page as the end of the loaded list comes into view (each time a matching item
// appears; the loader ignores requests while a page is loading).
//  - exactlyAt: only the item `distanceFromEnd` places before the end asks; with fewer items than
//    that distance no appearance asks.
//  - anyOfLast: any of the last `distanceFromEnd` items asks, so a short first page still leads
//    on, and nothing depends on finding one particular item again.
class NextPageTrigger {
public:
    enum class Mode { exactlyAt, anyOfLast };

    NextPageTrigger(int distanceFromEnd, std::function<void()> loadNextPage, Mode mode = Mode::exactlyAt)
        : distance_(distanceFromEnd), load_(std::move(loadNextPage)), mode_(mode)
    {
    }
    bool asksAt(int index, int loadedCount) const
    {
        if (index < 0 || index >= loadedCount)
            return false;
        if (mode_ == Mode::anyOfLast)
            return index >= loadedCount - distance_;
        return loadedCount - distance_ >= 0 && index == loadedCount - distance_;
    }
    void itemAppeared(int index, int loadedCount) const
    {
        if (load_ && asksAt(index, loadedCount))
            load_();
    }
    int distanceFromEnd() const { return distance_; }
    Mode mode() const { return mode_; }

private:
    int distance_;
    std::function<void()> load_;
    Mode mode_;
};

} // namespace ui
