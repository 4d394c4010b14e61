#include "app/shell/AppStartup.h"

#include "Orvane/engine/QVConfig.h"
#include "app/model/M3URefreshFrequency.h"
#include "app/shell/AppServices.h"
#include "app/storage/manager/M3UManager.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/storage/AppDataStorable.h"

namespace shell {

void startUp(AppServices& services)
{
    static const platform::storage::AppGroup appGroup;
    orvane::QVConfig::setStorage(&appGroup);

    using namespace platform::settings;
    AppDefaults<bool> hasLaunchedOnce{defaults::mainHasLaunchedOnce, keys::mainHasLaunchedOnce};
    if (!hasLaunchedOnce.value())
        hasLaunchedOnce.setValue(true);

    M3U::Manager& manager = services.playlistManager();
    manager.registerTokens();
    const M3U::RefreshFrequency frequency = M3U::storedAppRefreshFrequency().value_or(M3U::RefreshFrequency::disabled);
    QPointer<M3U::Manager> guard(&manager);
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
