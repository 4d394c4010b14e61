#include "platform/sql/InMemoryDatabase.h"

#include <atomic>

namespace platform::sql::InMemoryDatabase {

namespace {
// A name that starts with "/" is shared by the process's connections to it.
const QLatin1String pathStart("file:/mirelo-memory-");
const QLatin1String pathEnd("?vfs=memdb");
} // namespace

QString newPath()
{
    static std::atomic<quint64> next = 0;
    return pathStart + QString::number(++next) + pathEnd;
}

bool isPath(const QString& path)
{
    return path.startsWith(pathStart) && path.endsWith(pathEnd);
}

} // namespace platform::sql::InMemoryDatabase
