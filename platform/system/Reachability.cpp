#include "platform/system/Reachability.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace platform::system {

Reachability::Reachability(QObject* parent) : QObject(parent)
{
    // Loading is process-wide and idempotent; it fails when no backend (or no bus) answers.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (auto* info = QNetworkInformation::instance())
            connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::update);
    }
    update();
}

void Reachability::update()
{
    const auto* info = QNetworkInformation::instance();
    // Only a definite "disconnected" counts: a source on the local network is still playable
    // when the backend sees no internet.
    const bool reachable = !info || !info->supports(QNetworkInformation::Feature::Reachability)
                           || info->reachability() != QNetworkInformation::Reachability::Disconnected;
    if (reachable == reachable_)
        return;
    reachable_ = reachable;
    emit isReachableOnIPv6Changed(reachable_);
}

QStringList EnumerateNetworkInterfaces::withGlobalIPv6()
{
    QStringList names;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp) || interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv6Protocol && ip.isGlobal() && !ip.isLinkLocal()
                && !ip.isUniqueLocalUnicast()) {
                names << interface.name();
                break;
            }
        }
    }
    return names;
}

} // namespace platform::system
