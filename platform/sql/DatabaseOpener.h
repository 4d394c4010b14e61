#pragma once

#include "platform/sql/Database.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform::sql {

class DatabasePool;

// A database file that could not be opened or migrated and was moved aside.
struct DamagedDatabaseNotice {
    QString path;      // where the database lives (a fresh one is there now)
    QString movedTo;   // where the damaged file went
    QString error;     // what failed, for the log and the message
};

using MigrationStep = std::function<void(DatabasePool&)>;

// The one open-and-migrate of the application's database files (playlists, guide, thumbnails).
// A file that is no database, is damaged or fails its migrations is renamed with a time stamp
// and a fresh file is created and migrated; the user is told once (see DamagedDatabaseNotices).
// A file that is only busy or not accessible is left alone. Throws DatabaseError only when even
// a fresh file cannot be made.
std::shared_ptr<DatabasePool> openDatabasePool(const QString& path, const MigrationStep& migrate,
                                               const Configuration& configuration = {});

// Where notices of moved-aside files go. Files are often opened before any window exists, so a
// notice waits until a handler is set, and each notice reaches one handler once.
class DamagedDatabaseNotices {
public:
    using Handler = std::function<void(const DamagedDatabaseNotice&)>;
    static void setHandler(Handler handler);
    static void post(const DamagedDatabaseNotice& notice);
};

} // namespace platform::sql
