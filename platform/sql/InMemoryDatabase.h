#pragma once

#include <QString>

namespace platform::sql {

// Names of databases that live in memory while a connection to one is open, shared by every
// connection opened with the name (a pool's writer and readers): SQLite's in-memory file system.
// Such a database writes no file; without a log, a commit waits for the reads that are running.
namespace InMemoryDatabase {
// A name no other database of the process has.
QString newPath();
bool isPath(const QString& path);
} // namespace InMemoryDatabase

} // namespace platform::sql
