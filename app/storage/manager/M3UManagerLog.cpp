#include "app/storage/manager/M3UManagerLog.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/errors/Logger.h"

namespace managerlog {

QString tokenRegistration() { return QStringLiteral("token registration error "); }
QString webServiceSubscribe() { return QStringLiteral("m3u subscribe error "); }
QString webServiceUnsubscribe() { return QStringLiteral("m3u unsubscribe error "); }
QString playHistory() { return QStringLiteral("play history error "); }
QString subscriptionSync() { return QStringLiteral("subscription sync error "); }
QString automaticRefresh() { return QStringLiteral("automatic refresh error "); }

void failure(const QString& context, const std::exception_ptr& error)
{
    static const platform::Logger log(QStringLiteral("manager"));
    log.error(context + platform::ErrorHandle::describe(error));
}

} // namespace managerlog
