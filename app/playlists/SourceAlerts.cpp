/*
 * Builds the three confirmation alerts and runs the work behind their buttons. A button's handler
 * keeps copies of its subject and guarded pointers to the services, because it runs long after the
 * building function has returned. The action it calls starts a coroutine through ErrorHandle and
 * returns without waiting. Deletions leave their errors to ErrorHandle under the title "Remove
 * failed", while renaming catches its own and words the alert itself.
 */
#include "app/playlists/SourceAlerts.h"

#include "app/storage/manager/M3UManager.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/subscriptions/Persistence.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/text/SharedText.h"
#include "platform/ui/presentation/AlertController.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace SourceAlerts {

namespace {
// These are free functions with no QObject::tr, so the translation context is fixed here. Changing
// the string would detach the existing translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("SourceAlerts", text);
}

// The title is set between two separately translated pieces. For "News" the text reads: Are you
// sure you want to delete 'News' ? It will be removed from all your devices.
QString removedEverywhere(const QString& title)
{
    return tr("Are you sure you want to delete '") + title + tr("' ? It will be removed from all your devices.");
}
} // namespace

QString subscriptionDeletionMessage(const Subscription& record, const std::optional<QUuid>& deviceIdentity)
{
    // This compares two optionals, so a record with an identifier and a device without one, or the
    // reverse, count as different devices and get the warning.
    if (record.deviceIdentifier == deviceIdentity)
        return platform::text::SharedText::actionCannotBeUndone();
    return removedEverywhere(record.title.value_or(QString()));
}

QString playlistDeletionMessage(const QString& title)
{
    return removedEverywhere(title);
}

QString renameFailureMessage(const QString& oldTitle, const QString& newName)
{
    return tr("Rename ") + oldTitle + tr(" to ") + newName + tr(" failed.");
}

bool rename(M3U::Manager& manager, const M3U::Playlist& playlist, const QString& newName)
{
    // The comparison is exact: for a playlist called "News", both "news" and "News " start a
    // rename, while "News" returns false without any alert.
    if (newName.isEmpty() || newName == playlist.title)
        return false;
    // The alert names the two titles; the manager's own error text is not shown.
    const QString failure = renameFailureMessage(playlist.title, newName);
    QPointer<M3U::Manager> guard(&manager);
    platform::ErrorHandle::perform(
        std::nullopt, platform::ErrorPolicy::alert(),
        std::function<QCoro::Task<>()>([guard, playlist, newName, failure]() -> QCoro::Task<> {
            // The manager may have been destroyed between the button press and the moment this
            // body runs.
            if (!guard)
                co_return;
            bool failed = false;
            try {
                QCoro::Task<> renaming = guard->rename(playlist, newName);
                co_await renaming;
            } catch (...) {
                failed = true;
            }
            // The exception was swallowed above, so ErrorHandle sees a normal end and shows
            // nothing itself. This is the one alert the user gets for a failed rename.
            if (failed)
                platform::Utility::handle(tr("Rename failed"), failure, platform::ErrorPolicy::alert());
        }),
        {});
    // True means that the rename was started. Its success is not known yet and is not reported to
    // the caller.
    return true;
}

void deleteSubscription(const Subscription& record, CKSubscriptionsProvider& provider, Persistence& store)
{
    // Deleted on the store's writer: a picked file's record holds the whole file.
    store.viewContext().remove(record);
    QPointer<CKSubscriptionsProvider> guard(&provider);
    // The store is held by a plain pointer, unlike the provider, so it must outlive the save
    // started below.
    Persistence* persistence = &store;
    platform::ErrorHandle::perform(tr("Remove failed"), platform::ErrorPolicy::alert(),
                                   std::function<QCoro::Task<>()>([guard, persistence]() -> QCoro::Task<> {
                                       QCoro::Task<> saving = persistence->viewContext().saveInBackground();
                                       co_await saving;
                                       // Fetching comes after the save has finished, so the
                                       // provider reads the store without the record. If the save
                                       // throws, this is skipped and the error goes to
                                       // ErrorHandle.
                                       if (guard)
                                           guard->performFetch();
                                   }),
                                   {});
}

void unsubscribe(M3U::Manager& manager, const M3U::Playlist& playlist)
{
    QPointer<M3U::Manager> guard(&manager);
    platform::ErrorHandle::perform(tr("Remove failed"), platform::ErrorPolicy::alert(),
                                   std::function<QCoro::Task<>()>([guard, playlist]() -> QCoro::Task<> {
                                       if (!guard)
                                           co_return;
                                       QCoro::Task<> removing = guard->unsubscribe(playlist, true);
                                       co_await removing;
                                   }),
                                   {});
}

ui::AlertController* renameAlert(const M3U::Playlist& playlist, std::function<QString()> typedName,
                                 std::function<void(QString)> setTypedName, M3U::Manager& manager)
{
    auto* alert = new ui::AlertController(tr("Rename"), playlist.title);
    QLineEdit* field = alert->addTextField([&](QLineEdit* edit) {
        edit->setPlaceholderText(tr("New name"));
        // The text is set before textChanged is connected, so filling the field does not write the
        // name back through `setTypedName`.
        edit->setText(typedName ? typedName() : QString());
    });
    QObject::connect(field, &QLineEdit::textChanged, field, [setTypedName](const QString& text) {
        if (setTypedName)
            setTypedName(text);
    });
    QPointer<M3U::Manager> guard(&manager);
    QPointer<QLineEdit> name(field);
    alert->addAction({platform::text::SharedText::cancel(), ui::AlertController::Action::Role::Cancel, {}});
    // The new name is read from the field at the moment of confirming, not from the stored text.
    // The result of rename() is ignored, so confirming an empty or unchanged name changes nothing.
    alert->addAction({tr("Confirm"), ui::AlertController::Action::Role::Default, [guard, playlist, name] {
                          if (guard && name)
                              rename(*guard, playlist, name->text());
                      }});
    return alert;
}

ui::AlertController* subscriptionDeletionAlert(const Subscription& record, const std::optional<QUuid>& deviceIdentity,
                                               CKSubscriptionsProvider& provider, Persistence& store)
{
    auto* alert = new ui::AlertController(tr("Confirm Deletion?"), subscriptionDeletionMessage(record, deviceIdentity));
    QPointer<CKSubscriptionsProvider> guard(&provider);
    Persistence* persistence = &store;
    // The record is captured by value because the caller's reference may be gone by the time the
    // button is pressed.
    alert->addAction({tr("Delete"), ui::AlertController::Action::Role::Destructive, [guard, persistence, record] {
                          if (guard)
                              deleteSubscription(record, *guard, *persistence);
                      }});
    return alert;
}

ui::AlertController* playlistDeletionAlert(const M3U::Playlist& playlist, M3U::Manager& manager)
{
    auto* alert = new ui::AlertController(tr("Delete from all devices?"), playlistDeletionMessage(playlist.title));
    QPointer<M3U::Manager> guard(&manager);
    alert->addAction({tr("Delete"), ui::AlertController::Action::Role::Destructive, [guard, playlist] {
                          if (guard)
                              unsubscribe(*guard, playlist);
                      }});
    return alert;
}

} // namespace SourceAlerts
