#pragma once

namespace platform::review {

// Asks the rating prompt to check, 3 seconds from now, on the GUI thread; each call schedules
// its own check. The playlist home screen calls it each time it has appeared.
struct AppReview {
    static constexpr int checkDelayMs = 3000;
    static void scheduleCheck();
};

} // namespace platform::review
