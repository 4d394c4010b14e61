/*
 * Gives the discovery tests a network, a system bus and an Avahi daemon of their own.
 * enterPrivateNetwork makes the namespaces, raises loopback and covers /run, and records the first
 * step that failed in a slot shared by the process. LoopbackDaemons reads that slot and starts
 * nothing if it holds a failure; otherwise it starts the bus and then Avahi, which needs the bus.
 * Failures are kept as text rather than thrown, so the caller can skip its tests.
 */
#include "PrivateNetwork.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumentest {

namespace {

// The slot starts out as a failure, so a process that never called enterPrivateNetwork does not
// start daemons on the machine's own network.
std::optional<QString>& failureSlot()
{
    static std::optional<QString> failure = QStringLiteral("the private network was not set up");
    return failure;
}

// Reads errno, so it has to be called straight after the step that failed.
QString systemError(const char* step)
{
    return QStringLiteral("%1: %2").arg(QString::fromUtf8(step), QString::fromUtf8(std::strerror(errno)));
}

std::optional<QString> loopbackUpWithMulticast()
{
    // The socket carries no traffic; it is only the handle that the interface requests need.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return systemError("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::optional<QString> failure;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) < 0)
        failure = systemError("reading the flags of lo");
    // The new flags are added to those just read, so the others stay as they were. If the read
    // failed, nothing is written back.
    request.ifr_flags |= IFF_UP | IFF_MULTICAST;
    if (!failure && ::ioctl(fd, SIOCSIFFLAGS, &request) < 0)
        failure = systemError("bringing lo up");
    ::close(fd);
    return failure;
}

// The listen path has to match both the address put in the environment and the socket file that
// start() waits for.
const char* const busConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
)";

// The daemon does not publish a workstation entry of its own, which would otherwise turn up beside
// the one the browser test advertises.
const char* const avahiConfig = R"([server]
allow-interfaces=lo
use-ipv4=yes
use-ipv6=no
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
)";

bool writeFile(const QString& path, const char* text)
{
    QFile file(path);
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(text) == qint64(std::strlen(text));
}

} // namespace

void enterPrivateNetwork()
{
    std::optional<QString>& failure = failureSlot();
    // This needs privileges that an ordinary user may lack; the refusal is recorded and the
    // process stays where it was.
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
        failure = systemError("making the network and mount namespaces");
        return;
    }
    // Mounts made here must not reach the machine's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        failure = systemError("making the mounts private");
        return;
    }
    // A new network namespace begins with its loopback interface down, so nothing could be reached
    // without this step.
    if (auto loopback = loopbackUpWithMulticast()) {
        failure = loopback;
        return;
    }
    // The empty tmpfs hides the machine's /run, and with it the system bus socket there, from this
    // process and its children.
    if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") != 0) {
        failure = systemError("mounting a private /run");
        return;
    }
    ::mkdir("/run/dbus", 0755);
    // Reached only when the steps checked above have all passed; this is what clears the initial
    // failure.
    failure.reset();
}

const std::optional<QString>& privateNetworkFailure()
{
    return failureSlot();
}

LoopbackDaemons::LoopbackDaemons()
{
    if (privateNetworkFailure()) {
        failure_ = privateNetworkFailure();
        return;
    }
    start();
}

void LoopbackDaemons::start()
{
    const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString avahiDaemon =
        QStandardPaths::findExecutable(QStringLiteral("avahi-daemon"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (busDaemon.isEmpty() || avahiDaemon.isEmpty()) {
        failure_ = QStringLiteral("dbus-daemon or avahi-daemon is not installed");
        return;
    }
    const QString busConf = folder_.filePath(QStringLiteral("bus.conf"));
    const QString avahiConf = folder_.filePath(QStringLiteral("avahi.conf"));
    if (!writeFile(busConf, busConfig) || !writeFile(avahiConf, avahiConfig)) {
        failure_ = QStringLiteral("could not write the daemons' configuration");
        return;
    }
    // Set before the daemons start, so Avahi inherits the address and clients in this process use
    // the same bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/run/dbus/system_bus_socket");

    bus_.start(busDaemon, {QStringLiteral("--config-file=") + busConf, QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
    // A started process may not be listening yet; the socket file shows that the bus has got that
    // far, and Avahi must not start sooner.
    if (!bus_.waitForStarted(10000)
        || !QTest::qWaitFor([] { return QFile::exists(QStringLiteral("/run/dbus/system_bus_socket")); }, 10000)) {
        failure_ = QStringLiteral("the private system bus did not start");
        return;
    }
    // Both output channels are joined, so the log is searched and quoted whichever one the daemon
    // writes to.
    avahi_.setProcessChannelMode(QProcess::MergedChannels);
    avahi_.start(avahiDaemon, {QStringLiteral("--file=") + avahiConf, QStringLiteral("--no-drop-root"),
                               QStringLiteral("--no-chroot"), QStringLiteral("--no-rlimits"), QStringLiteral("--no-proc-title")});
    QByteArray log;
    const bool ready = avahi_.waitForStarted(10000) && QTest::qWaitFor(
                                                           [&] {
                                                               log += avahi_.readAll();
                                                               // The wait also ends when the daemon exits, so an
                                                               // early death does not use up the 10 seconds. That
                                                               // makes `ready` true as well, which is why the log
                                                               // is searched again below.
                                                               return log.contains("Server startup complete")
                                                                   || avahi_.state() == QProcess::NotRunning;
                                                           },
                                                           10000);
    if (!ready || !log.contains("Server startup complete"))
        failure_ = QStringLiteral("avahi-daemon did not start on lo: ") + QString::fromUtf8(log.right(400));
}

LoopbackDaemons::~LoopbackDaemons()
{
    // Avahi is a client of the bus, so it is stopped first.
    stop(avahi_);
    stop(bus_);
}

void LoopbackDaemons::stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // The process gets 5 seconds to end by itself before it is killed. The second wait lets it be
    // reaped before the QProcess is destroyed.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace lumentest
