/*
 * Carries observation results and errors to the GUI thread, and turns whatever a fetch threw into
 * the DatabaseError that error callbacks take.
 */
#include "platform/sql/ValueObservation.h"

#include "platform/concurrency/HandOver.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <sqlite3.h>

namespace platform::sql::detail {

void postToMainThread(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // the application is gone: nobody is left to tell
    // Queued even when called on the GUI thread: fetchOnce() posts errors while holding its mutex,
    // so the call must not run inside the caller.
    QMetaObject::invokeMethod(app, concurrency::handedOver(std::move(call)), Qt::QueuedConnection);
}

DatabaseError asDatabaseError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseError& databaseError) {
        return databaseError;
    } catch (const std::exception& other) {
        return DatabaseError(SQLITE_ERROR, SQLITE_ERROR, QString::fromUtf8(other.what()));
    } catch (...) {
        return DatabaseError(SQLITE_ERROR, SQLITE_ERROR, QStringLiteral("unknown error"));
    }
}

} // namespace platform::sql::detail
