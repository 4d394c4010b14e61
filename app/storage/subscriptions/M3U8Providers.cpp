/*
 * Follows one kind of record in the "m3u8" table and republishes the list to the GUI when the
 * store delivers a new one. performFetch() starts the observation, whose list callback replaces
 * records_, emits recordsChanged and lowers the fetching flag on a later turn of the event loop.
 * The flag is raised on a later turn too, so a caller sees no flag change during performFetch()
 * itself.
 */
#include "app/storage/subscriptions/M3U8Providers.h"

#include "platform/sql/ValueObservation.h"

#include <QPointer>
#include <QTimer>
#include <QtDebug>

using platform::sql::Database;

M3U8Provider::M3U8Provider(Persistence& persistence, M3U8Record::Kind kind, QObject* parent)
    : QObject(parent), persistence_(persistence), kind_(kind)
{
}

void M3U8Provider::performFetch()
{
    // The list callback and the timers can come due after the provider is gone, so they hold a
    // guarded pointer and check it before touching members.
    QPointer<M3U8Provider> self(this);
    if (!observation_.isActive()) {
        const QString kind = kind_ == M3U8Record::Kind::favorite ? QStringLiteral("favorite") : QStringLiteral("channel");
        observation_ = platform::sql::ValueObservation<QList<M3U8Record>>([kind](Database& db) {
            const auto rows = db.fetchAll<M3U8Record>(
                QStringLiteral(R"(SELECT * FROM "m3u8" WHERE "kind" = ? ORDER BY "dateAdded", "id")"), {kind},
                &Persistence::decodeM3U8);
            return QList<M3U8Record>(rows.begin(), rows.end());
        }).start(persistence_.pool(), platform::sql::ObservationScheduling::AsyncMain,
            [](const platform::sql::DatabaseError& error) {
                qWarning("### performFetch(): Failed to performFetch: %s", error.what());
            },
            [self](const QList<M3U8Record>& list) {
                if (!self)
                    return;
                self->records_ = list;
                emit self->recordsChanged();
                QTimer::singleShot(0, self, [self] {
                    if (self)
                        self->setPerformFetching(false);
                });
            });
    }
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->setPerformFetching(true);
    });
}

void M3U8Provider::setPerformFetching(bool value)
{
    if (isPerformFetching_ == value)
        return;
    isPerformFetching_ = value;
    emit isPerformFetchingChanged();
}
