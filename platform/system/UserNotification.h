#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace platform::system {

// Tells the user something at once, through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). A notification is sent half a second after
// the call; a newer call within that half second replaces the waiting one, and a sent
// notification is replaced by the next one rather than stacked. Without a session bus or a
// notification service the call writes the error to the standard output and nothing else
// happens.
class UserNotification final : public QObject {
    Q_OBJECT
public:
    static UserNotification& shared();

    // `title` is a translatable key (shown as is without a translation); `body` is shown as is.
    // Any thread.
    void notify(const QString& title, const QString& body);

    // The D-Bus names of the service, for whoever stands in for it.
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");

private:
    UserNotification();
    void sendPending();

    QTimer delay_;
    QString pendingTitle_;
    QString pendingBody_;
    uint lastId_ = 0; // the id the service gave the last one, so the next replaces it
};

} // namespace platform::system
