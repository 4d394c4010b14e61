#pragma once

#include <QDateTime>

#include <functional>
#include <optional>

namespace platform::review {

// When the rating prompt may ask: all three counts reached, and not within the reminder days
// after the user postponed.
struct RatingConditions {
    int daysUntilPrompt = 0;
    int usesUntilPrompt = 0;
    int significantEventsUntilPrompt = 0;
    int daysBeforeReminding = 0;
    bool showsRemindButton = false;
    bool operator==(const RatingConditions&) const = default;
};

// What the prompt has counted so far.
struct RatingUsage {
    std::optional<QDateTime> firstUse;
    qint64 launches = 0;
    qint64 significantEvents = 0;
    std::optional<QDateTime> postponed;
    bool operator==(const RatingUsage&) const = default;

    bool isDue(const RatingConditions& conditions, const QDateTime& now) const;
};

// The component that asks users to rate the application: it counts launches and days of use in
// the user's settings, and its check shows the store's review prompt through its presenter once
// the conditions are met. A desktop has no store review prompt: the installed presenter shows
// nothing. GUI thread.
class RatingPrompt {
public:
    static RatingPrompt& shared();

    void configure(const RatingConditions& conditions) { conditions_ = conditions; }
    const RatingConditions& conditions() const { return conditions_; }
    // Counts this launch; the first one starts the days of use.
    void appLaunched();
    RatingUsage usage() const;
    // Shows the prompt when it is due; answers whether it was shown.
    bool checkAndShow();

    using Presenter = std::function<void()>;
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

private:
    RatingConditions conditions_;
    Presenter presenter_ = [] {};
};

} // namespace platform::review
