#pragma once

#include <QString>

#include <exception>

// Where the playlist manager reports failures of work that no user started (token registration,
// sync, automatic refresh, web-service calls, play history). Messages never carry credentials:
// the errors of the network and playlist layers redact the URLs they name.
namespace managerlog {

QString tokenRegistration();
QString webServiceSubscribe();   // "m3u subscribe error "
QString webServiceUnsubscribe(); // "m3u unsubscribe error "
QString playHistory();
QString subscriptionSync();
QString automaticRefresh();

// Writes the context and the error's description to the warning log.
void failure(const QString& context, const std::exception_ptr& error);

} // namespace managerlog
