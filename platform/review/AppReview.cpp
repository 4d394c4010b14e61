/*
 * Whether the prompt is due is decided only when the delay ends, from the counts stored at that
 * moment.
 */
#include "platform/review/AppReview.h"

#include "platform/review/RatingPrompt.h"
#include "platform/time/Scheduler.h"

#include <QCoreApplication>

namespace platform::review {

void AppReview::scheduleCheck()
{
    Scheduler::current()->after(std::chrono::milliseconds(checkDelayMs), QCoreApplication::instance(),
                                [] { RatingPrompt::shared().checkAndShow(); });
}

} // namespace platform::review
