#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace lumentest {

// Moves this process, while it still has a single thread, into a network namespace of its own
// with only loopback (up, multicast on) and a mount namespace whose /run is a private tmpfs, so
// a system bus and a DNS-SD daemon started later reach nothing outside it. Call first in main().
void enterPrivateNetwork();
// Why the namespaces could not be made; nothing when they were.
const std::optional<QString>& privateNetworkFailure();

// A system bus and an Avahi daemon limited to loopback, inside the private namespaces, stopped
// when the object goes. `failure()` says why they could not start.
class LoopbackDaemons {
public:
    LoopbackDaemons();
    ~LoopbackDaemons();
    LoopbackDaemons(const LoopbackDaemons&) = delete;
    LoopbackDaemons& operator=(const LoopbackDaemons&) = delete;

    const std::optional<QString>& failure() const { return failure_; }

private:
    void start();
    static void stop(QProcess& process);

    QTemporaryDir folder_;
    QProcess bus_;
    QProcess avahi_;
    std::optional<QString> failure_;
};

} // namespace lumentest
