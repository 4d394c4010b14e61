#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform::sql {

class Database;
class DatabasePool;

// Named schema migrations, applied in registration order, each at most once per file. Each runs
// in its own IMMEDIATE transaction together with the record of its name; foreign keys are
// checked when its body has run (deferred), and a violation fails it. A failure rolls that
// migration back and stops the ones after it. The database is never erased.
class Migrator {
public:
    using Body = std::function<void(Database&)>;

    void registerMigration(const QString& identifier, Body body);
    void migrate(DatabasePool& pool) const;

    // Identifiers recorded in that database, in the order they were applied.
    static QStringList appliedMigrations(Database& db);

    // The table in which every database of ours records its applied migrations.
    static constexpr const char* recordTable = "schema_migrations";

private:
    struct Migration {
        QString identifier;
        Body body;
    };
    void apply(Database& db, const Migration& migration) const;
    std::vector<Migration> migrations_;
};

} // namespace platform::sql
