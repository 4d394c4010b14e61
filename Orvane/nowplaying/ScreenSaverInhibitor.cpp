/*
 * Turns the wish given to setInhibited into Inhibit and UnInhibit calls on the session bus.
 * wanted_ is the wish and cookie_ the inhibition really held; reconcile compares the two and sends
 * a call only when they differ.
 */
#include "Orvane/nowplaying/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace orvane {

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject* parent) : QObject(parent) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // UnInhibit needs the cookie that Inhibit returned. NoBlock sends it without waiting for a
    // reply, so destruction doesn't hang on a slow service.
    if (cookie_) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
        call << *cookie_;
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
}

void ScreenSaverInhibitor::setInhibited(bool inhibited)
{
    wanted_ = inhibited;
    reconcile();
}

// One call in flight at a time; when it answers, the wish of that moment is applied.
void ScreenSaverInhibitor::reconcile()
{
    if (pending_ || wanted_ == cookie_.has_value())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (wanted_) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
        call << QStringLiteral("Mirelo") << QStringLiteral("Playing video");
        pending_ = true;
        // After 2000 ms without an answer the call finishes as an error, which clears pending_ so
        // that a later setInhibited can try again. The watcher is a child of this object and goes
        // with it.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            pending_ = false;
            QDBusPendingReply<uint> reply = *w;
            if (reply.isError())
                return; // no screen saver service: nothing to hold
            cookie_ = reply.value();
            emit inhibitionChanged(true);
            // The wish may have changed during the call: after setInhibited(true) and then false,
            // the cookie arrives here and this second pass gives it back at once.
            reconcile();
        });
    } else {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
        call << *cookie_;
        // Cleared before the signal, so that a slot asking holdsInhibition() already gets false.
        cookie_.reset();
        bus.call(call, QDBus::NoBlock);
        emit inhibitionChanged(false);
    }
}

} // namespace orvane
