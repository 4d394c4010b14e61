#pragma once

#include <QObject>
#include <QStringList>

namespace platform::system {

// Whether the network can be reached, as the desktop's network service tells it (Qt's network
// information backend, NetworkManager on most desktops). Without a backend that answers, the
// network counts as reachable: nothing is ever refused on a guess.
class Reachability final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isReachableOnIPv6 READ isReachableOnIPv6 NOTIFY isReachableOnIPv6Changed)
public:
    explicit Reachability(QObject* parent = nullptr);
    bool isReachableOnIPv6() const { return reachable_; }

signals:
    void isReachableOnIPv6Changed(bool reachable);

private:
    void update();
    bool reachable_ = true;
};

// The network interfaces that are up and hold a global IPv6 address.
class EnumerateNetworkInterfaces {
public:
    static QStringList withGlobalIPv6();
};

} // namespace platform::system
