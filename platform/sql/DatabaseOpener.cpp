#include "platform/sql/DatabaseOpener.h"

#include "platform/sql/DatabasePool.h"
#include "platform/time/Clock.h"

#include <QDebug>
#include <QFile>

#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace platform::sql {

namespace {
std::mutex noticesMutex;
DamagedDatabaseNotices::Handler& noticeHandler()
{
    static DamagedDatabaseNotices::Handler handler;
    return handler;
}
std::vector<DamagedDatabaseNotice>& pendingNotices()
{
    static std::vector<DamagedDatabaseNotice> notices;
    return notices;
}

// Errors that say nothing against the file itself: moving it aside would only hide the data.
bool isEnvironmentError(int code)
{
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

std::shared_ptr<DatabasePool> openAndMigrate(const QString& path, const MigrationStep& migrate, const Configuration& configuration)
{
    auto pool = DatabasePool::open(path, configuration);
    if (migrate)
        migrate(*pool);
    return pool;
}

QString moveAside(const QString& path)
{
    const QString stamp = Clock::current()->now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString target = path + QStringLiteral(".damaged-") + stamp;
    if (!QFile::rename(path, target))
        return {};
    // The log and index files belong to the old file: keep them with it, or SQLite would apply
    // the old log to the fresh file.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        if (QFile::exists(companion) && !QFile::rename(companion, target + QLatin1String(suffix)))
            QFile::remove(companion);
    }
    return target;
}
} // namespace

std::shared_ptr<DatabasePool> openDatabasePool(const QString& path, const MigrationStep& migrate, const Configuration& configuration)
{
    try {
        return openAndMigrate(path, migrate, configuration);
    } catch (const DatabaseError& error) {
        if (isEnvironmentError(error.code()) || !QFile::exists(path))
            throw;
        const QString movedTo = moveAside(path);
        if (movedTo.isEmpty())
            throw;
        qWarning().noquote() << "Database" << path << "could not be opened and was moved to" << movedTo << ":" << error.description();
        auto pool = openAndMigrate(path, migrate, configuration);
        DamagedDatabaseNotices::post({path, movedTo, error.description()});
        return pool;
    }
}

void DamagedDatabaseNotices::setHandler(Handler handler)
{
    std::vector<DamagedDatabaseNotice> waiting;
    {
        std::lock_guard lock(noticesMutex);
        noticeHandler() = handler;
        if (handler)
            waiting.swap(pendingNotices());
    }
    for (const auto& notice : waiting)
        handler(notice);
}

void DamagedDatabaseNotices::post(const DamagedDatabaseNotice& notice)
{
    Handler handler;
    {
        std::lock_guard lock(noticesMutex);
        handler = noticeHandler();
        if (!handler) {
            pendingNotices().push_back(notice);
            return;
        }
    }
    handler(notice);
}

} // namespace platform::sql
