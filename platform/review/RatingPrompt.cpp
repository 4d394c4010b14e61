/*
 * Keeps the rating prompt's counts in the settings and decides from them whether to ask.
 * appLaunched records the first use and counts the launch; checkAndShow takes a fresh usage
 * snapshot, tests it against the configured conditions and calls the presenter when it is due.
 */
#include "platform/review/RatingPrompt.h"

#include "platform/settings/AppDefaults.h"
#include "platform/time/Clock.h"

namespace platform::review {

namespace {
// The prompt's own counts; nothing else in the program reads them.
const QString firstUseKey = QStringLiteral("com.qazu.review.FirstUseDate");
const QString launchesKey = QStringLiteral("com.qazu.review.LaunchCount");
const QString significantEventsKey = QStringLiteral("com.qazu.review.SignificantEventCount");
const QString postponedKey = QStringLiteral("com.qazu.review.PostponedDate");

using settings::AppDefaults;

std::optional<QDateTime> storedDate(const QString& key)
{
    // Read as an optional so that a missing date stays distinct from a stored 0, which is the
    // epoch.
    const std::optional<qint64> seconds = AppDefaults<std::optional<qint64>>::valueForKey(key, std::nullopt);
    if (!seconds)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*seconds, QTimeZone::utc());
}
} // namespace

bool RatingUsage::isDue(const RatingConditions& conditions, const QDateTime& now) const
{
    // Without a first use the prompt is never due. Three days mean 259200 full seconds, not three
    // calendar dates; widening to qint64 first keeps large day counts from overflowing int.
    if (!firstUse || firstUse->secsTo(now) < qint64(conditions.daysUntilPrompt) * 86400)
        return false;
    if (launches < conditions.usesUntilPrompt || significantEvents < conditions.significantEventsUntilPrompt)
        return false;
    return !postponed || postponed->secsTo(now) >= qint64(conditions.daysBeforeReminding) * 86400;
}

RatingPrompt& RatingPrompt::shared()
{
    static RatingPrompt prompt;
    return prompt;
}

void RatingPrompt::appLaunched()
{
    // Written only while no date can be read, so later launches do not restart the days of use.
    if (!storedDate(firstUseKey))
        AppDefaults<std::optional<qint64>>(std::nullopt, firstUseKey).setValue(Clock::current()->now().toSecsSinceEpoch());
    AppDefaults<qint64>(0, launchesKey).modify([](qint64& launches) { ++launches; });
}

RatingUsage RatingPrompt::usage() const
{
    return {storedDate(firstUseKey), AppDefaults<qint64>::valueForKey(launchesKey, 0),
            AppDefaults<qint64>::valueForKey(significantEventsKey, 0), storedDate(postponedKey)};
}

bool RatingPrompt::checkAndShow()
{
    if (!usage().isDue(conditions_, Clock::current()->now()))
        return false;
    presenter_();
    return true;
}

} // namespace platform::review
