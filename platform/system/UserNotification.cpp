#include "platform/system/UserNotification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <cstdio>

namespace platform::system {

namespace {
constexpr int sendDelayMs = 500;
const char* const translationContext = "UserNotification";
const QString notifyMethod = QStringLiteral("Notify");
const QString applicationName = QStringLiteral("Mirelo");

void report(const QString& error)
{
    std::printf("Notification not shown: %s\n", qPrintable(error));
    std::fflush(stdout);
}
} // namespace

UserNotification& UserNotification::shared()
{
    static UserNotification* instance = [] {
        auto* made = new UserNotification; // lives for the whole process
        if (auto* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *instance;
}

UserNotification::UserNotification() : delay_(this) // a child, so it moves threads with us
{
    delay_.setSingleShot(true);
    delay_.setInterval(sendDelayMs);
    connect(&delay_, &QTimer::timeout, this, &UserNotification::sendPending);
}

void UserNotification::notify(const QString& title, const QString& body)
{
    // Hop to our own thread: the timer and the bus connection live there.
    QMetaObject::invokeMethod(this, [this, title, body] {
        pendingTitle_ = QCoreApplication::translate(translationContext, title.toUtf8().constData());
        pendingBody_ = body;
        delay_.start(); // restarting drops a waiting notification for this one
    });
}

void UserNotification::sendPending()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        report(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, notifyMethod);
    call << applicationName << lastId_ << QString() << pendingTitle_ << pendingBody_ << QStringList()
         << QVariantMap() << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError())
            report(reply.error().message());
        else
            lastId_ = reply.value();
    });
}

} // namespace platform::system
