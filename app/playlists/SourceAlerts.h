#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/storage/subscriptions/Subscription.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class CKSubscriptionsProvider;
class Persistence;
namespace M3U {
class Manager;
}
namespace ui {
class AlertController;
}

// The three confirmations of the list of sources: renaming a stored playlist, deleting a
// subscription record, and removing a stored playlist with its record. Each alert carries its
// action out and reports a failure in an alert of its own.
namespace SourceAlerts {

// "Confirm Deletion?": this device's record says the action cannot be undone; another device's
// warns that it goes from every device. Two absent identities are the same device.
QString subscriptionDeletionMessage(const Subscription& record, const std::optional<QUuid>& deviceIdentity);
QString playlistDeletionMessage(const QString& title);
QString renameFailureMessage(const QString& oldTitle, const QString& newName);

// "Rename": the field starts with what was typed last (`typedName`), and keeps each new text there.
ui::AlertController* renameAlert(const M3U::Playlist& playlist, std::function<QString()> typedName,
                                 std::function<void(QString)> setTypedName, M3U::Manager& manager);
ui::AlertController* subscriptionDeletionAlert(const Subscription& record, const std::optional<QUuid>& deviceIdentity,
                                               CKSubscriptionsProvider& provider, Persistence& store);
ui::AlertController* playlistDeletionAlert(const M3U::Playlist& playlist, M3U::Manager& manager);

// The actions behind the buttons, each starting its work and returning at once.
// Nothing for an empty name or the current title (names are not trimmed).
bool rename(M3U::Manager& manager, const M3U::Playlist& playlist, const QString& newName);
// Deletes the record only; a failed save is taken back out of the store's pending changes.
void deleteSubscription(const Subscription& record, CKSubscriptionsProvider& provider, Persistence& store);
void unsubscribe(M3U::Manager& manager, const M3U::Playlist& playlist);

} // namespace SourceAlerts
