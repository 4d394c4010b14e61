#pragma once

#include <functional>
#include <utility>

namespace platform::sql {

// Keeps an observation or a subscription alive: cancelling it, or letting it go, stops it.
class ObservationHandle {
public:
    ObservationHandle() = default;
    explicit ObservationHandle(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~ObservationHandle() { cancel(); }
    ObservationHandle(ObservationHandle&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    ObservationHandle& operator=(ObservationHandle&& other) noexcept
    {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ObservationHandle(const ObservationHandle&) = delete;
    ObservationHandle& operator=(const ObservationHandle&) = delete;

    bool isActive() const { return bool(cancel_); }
    void cancel()
    {
        if (auto cancel = std::exchange(cancel_, nullptr))
            cancel();
    }

private:
    std::function<void()> cancel_;
};

} // namespace platform::sql
