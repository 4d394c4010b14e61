/*
 * Runs the launch sequence against an abstract set of steps and implements those steps over the
 * real services. The overload taking services wraps them in a steps object and passes it to the
 * other overload, which alone fixes the order.
 */
#include "app/shell/AppStartup.h"

#include "Orvane/engine/QVConfig.h"
#include "app/shell/AppServices.h"
#include "app/storage/manager/M3UManager.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/review/RatingPrompt.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/storage/AppDataStorable.h"

namespace shell {

using namespace platform::settings;

platform::review::RatingConditions ratingConditions()
{
    return {.daysUntilPrompt = 7, .usesUntilPrompt = 10, .significantEventsUntilPrompt = 3, .daysBeforeReminding = 1,
            .showsRemindButton = true};
}

void startUp(StartUpSteps& steps)
{
    // The rating prompt gets its conditions before the launch is reported to it.
    steps.configureRatingPrompt(ratingConditions());
    steps.reportLaunch();
    // Before anything plays or indexes: the player finds its folders under this root.
    steps.installStorageRoot();
    // The flag is written only while it is unset; later launches just read it.
    if (!steps.hasLaunchedOnce())
        steps.setHasLaunchedOnce();
    steps.registerTokens();
    // The frequency is read before the refresh starts and passed by value, so a later change of
    // the setting does not affect this run.
    steps.refreshDuePlaylists(steps.readRefreshFrequency());
    steps.requestNotificationAuthorization();
}

void startUp(AppServices& services)
{
    // This object is gone once the function returns, so work that continues afterwards must not
    // capture it.
    AppStartUpSteps steps(services);
    startUp(steps);
}

void AppStartUpSteps::configureRatingPrompt(const platform::review::RatingConditions& conditions)
{
    platform::review::RatingPrompt::shared().configure(conditions);
}

void AppStartUpSteps::reportLaunch()
{
    platform::review::RatingPrompt::shared().appLaunched();
}

void AppStartUpSteps::installStorageRoot()
{
    // The player is given a pointer to this object, so it is static: an ordinary local would be
    // destroyed when the step ends.
    static const platform::storage::AppGroup appGroup;
    orvane::QVConfig::setStorage(&appGroup);
}

bool AppStartUpSteps::hasLaunchedOnce()
{
    return AppDefaults<bool>::valueForKey(keys::mainHasLaunchedOnce, defaults::mainHasLaunchedOnce);
}

void AppStartUpSteps::setHasLaunchedOnce()
{
    AppDefaults<bool>(defaults::mainHasLaunchedOnce, keys::mainHasLaunchedOnce).setValue(true);
}

void AppStartUpSteps::registerTokens()
{
    services_.playlistManager().registerTokens();
}

M3U::RefreshFrequency AppStartUpSteps::readRefreshFrequency()
{
    return M3U::storedAppRefreshFrequency().value_or(M3U::RefreshFrequency::disabled);
}

void AppStartUpSteps::refreshDuePlaylists(M3U::RefreshFrequency frequency)
{
    // The pointer turns null if the manager is destroyed, and the task then ends without
    // refreshing. The lambda captures this guard and the frequency rather than the steps object,
    // which is short-lived.
    QPointer<M3U::Manager> guard(&services_.playlistManager());
    platform::ErrorHandle::perform(std::nullopt, platform::ErrorPolicy::debug(),
                                   std::function<QCoro::Task<>()>([guard, frequency]() -> QCoro::Task<> {
                                       if (!guard)
                                           co_return;
                                       QCoro::Task<> refreshing = guard->refreshDuePlaylists(frequency);
                                       co_await refreshing;
                                   }),
                                   {});
}

} // namespace shell
