#include "platform/sql/Migrator.h"

#include "platform/sql/DatabasePool.h"
#include "platform/sql/RecordCoding.h"

#include <sqlite3.h>

#include <stdexcept>

namespace platform::sql {

namespace {
QString recordTableName()
{
    return RecordCoding::quoted(QString::fromLatin1(Migrator::recordTable));
}

void createRecordTable(Database& db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"identifier\" TEXT NOT NULL PRIMARY KEY)").arg(recordTableName()));
}
} // namespace

void Migrator::registerMigration(const QString& identifier, Body body)
{
    for (const auto& migration : migrations_) {
        if (migration.identifier == identifier)
            throw std::logic_error("migration registered twice: " + identifier.toStdString());
    }
    migrations_.push_back({identifier, std::move(body)});
}

QStringList Migrator::appliedMigrations(Database& db)
{
    if (!db.tableExists(QString::fromLatin1(recordTable)))
        return {};
    const auto identifiers = db.fetchAll<QString>(QStringLiteral("SELECT \"identifier\" FROM %1 ORDER BY rowid").arg(recordTableName()), {},
                                                  [](const Row& row) { return row.textAt(0); });
    return QStringList(identifiers.begin(), identifiers.end());
}

void Migrator::migrate(DatabasePool& pool) const
{
    pool.writeWithoutTransaction([&](Database& db) {
        db.execute(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
        try {
            createRecordTable(db);
            db.commit();
        } catch (...) {
            db.rollback();
            throw;
        }
        const QStringList applied = appliedMigrations(db);
        for (const auto& migration : migrations_) {
            if (!applied.contains(migration.identifier))
                apply(db, migration);
        }
    });
}

void Migrator::apply(Database& db, const Migration& migration) const
{
    // Foreign keys can only be switched outside a transaction; while they are off the body may
    // leave rows in any order, and the check below decides before the commit.
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    struct RestoreForeignKeys {
        Database& db;
        ~RestoreForeignKeys()
        {
            try {
                db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
            } catch (...) {
            }
        }
    } restore{db};

    db.beginTransaction(Database::TransactionKind::Immediate);
    try {
        migration.body(db);
        const auto violation = db.fetchOne<QString>(QStringLiteral("PRAGMA foreign_key_check"), {},
                                                     [](const Row& row) { return row.textAt(0); });
        if (violation)
            throw DatabaseError(SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_FOREIGNKEY,
                                QStringLiteral("FOREIGN KEY constraint failed in table \"%1\"").arg(*violation));
        db.execute(QStringLiteral("INSERT INTO %1 (\"identifier\") VALUES (?)").arg(recordTableName()), {migration.identifier});
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace platform::sql
