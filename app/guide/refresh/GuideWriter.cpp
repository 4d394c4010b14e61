#include "app/guide/refresh/GuideWriter.h"

#include "app/guide/database/EPGDatabase.h"
#include "app/guide/records/StoredDate.h"

#include "platform/sql/Database.h"
#include "platform/sql/DatabaseError.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace EPG {

namespace {

using platform::sql::DatabaseError;

// Hundreds of thousands of rows per refresh: statements are prepared once per batch and bound
// straight from UTF-8, bypassing the generic value layer. Bound texts are not copied: the statement
// keeps them until it is reset.
class Prepared {
public:
    Prepared(sqlite3* db, const QByteArray& sql) : db_(db)
    {
        if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
            throw DatabaseError::fromConnection(db, sqlite3_errcode(db), QString::fromUtf8(sql));
        texts_.reserve(size_t(sqlite3_bind_parameter_count(statement_)));
    }
    ~Prepared() { sqlite3_finalize(statement_); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    void bind(int index, qint64 value) { sqlite3_bind_int64(statement_, index, value); }
    void bind(int index, QByteArray utf8)
    {
        // An empty array may have no data pointer, which SQLite would bind as NULL.
        sqlite3_bind_text(statement_, index, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        texts_.push_back(std::move(utf8));
    }
    void bind(int index, const QString& text) { bind(index, text.toUtf8()); }
    void bind(int index, const std::optional<QString>& text)
    {
        if (text)
            bind(index, *text);
        else
            sqlite3_bind_null(statement_, index);
    }
    // Runs the statement; returns the rowid of the last row it inserted.
    qint64 run()
    {
        const int status = sqlite3_step(statement_);
        sqlite3_reset(statement_);
        texts_.clear();
        if (status != SQLITE_DONE)
            throw DatabaseError::fromConnection(db_, status, QString::fromUtf8(sqlite3_sql(statement_)));
        return sqlite3_last_insert_rowid(db_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    std::vector<QByteArray> texts_;
};

// Rows go in several to a statement: each statement on a table with conflict replacement, triggers
// or foreign keys opens a statement journal and a savepoint of the full-text tables, which cost
// about as much as the row itself. Not many more: each statement's savepoint also writes the
// full-text entries that replaced rows left as a segment of their own, and the fewer and larger
// those are, the later the merges that drop them come (re-parsed guides would grow for a while).
constexpr size_t rowsPerStatement = 25;

QByteArray multiRowInsertSQL(const char* head, int columns, size_t rows)
{
    QByteArray tuple = "(?";
    tuple += QByteArray(",?").repeated(columns - 1);
    tuple += ')';
    QByteArray sql = head;
    sql += " VALUES ";
    sql.reserve(sql.size() + qsizetype(rows) * (tuple.size() + 1));
    for (size_t row = 0; row < rows; ++row) {
        if (row > 0)
            sql += ',';
        sql += tuple;
    }
    return sql;
}

// Inserts `count` rows into a table whose key is AUTOINCREMENT, `bindRow(statement, row, first)`
// binding row `row` to the parameters from `first` on. Returns the id of each row: ids of one
// statement are consecutive, as AUTOINCREMENT gives each new row the largest id so far plus one
// and the statement inserts nothing else into the table (a replaced row is deleted, not reused).
template <typename BindRow>
std::vector<qint64> insertRows(sqlite3* db, const char* head, int columns, size_t count, BindRow&& bindRow)
{
    std::vector<qint64> ids;
    ids.reserve(count);
    std::unique_ptr<Prepared> full;
    for (size_t first = 0; first < count; first += rowsPerStatement) {
        const size_t rows = std::min(rowsPerStatement, count - first);
        std::unique_ptr<Prepared> partial;
        Prepared* statement;
        if (rows == rowsPerStatement) {
            if (!full)
                full = std::make_unique<Prepared>(db, multiRowInsertSQL(head, columns, rows));
            statement = full.get();
        } else {
            partial = std::make_unique<Prepared>(db, multiRowInsertSQL(head, columns, rows));
            statement = partial.get();
        }
        for (size_t row = 0; row < rows; ++row)
            bindRow(*statement, first + row, int(row) * columns + 1);
        const qint64 last = statement->run();
        for (size_t row = 0; row < rows; ++row)
            ids.push_back(last - qint64(rows - 1 - row));
    }
    return ids;
}

struct StoredTimes {
    QByteArray start;
    QByteArray stop;
};

// A later programme with the same key replaces an earlier one of the same batch: the earlier ones
// are dropped before anything is written, so that every row the batch writes is a new one. The key
// is the stored one, with the times as text; returns those times of the programmes kept.
std::vector<StoredTimes> dropReplacedWithinBatch(std::vector<std::pair<ProgramInfo, std::optional<ProgramDetail>>>& programs)
{
    std::vector<StoredTimes> times;
    times.reserve(programs.size());
    QHash<QString, size_t> last; // channel, start and stop joined
    last.reserve(qsizetype(programs.size()));
    const auto key = [&](size_t i) {
        return programs[i].first.channelId + QChar(0) + QLatin1String(times[i].start) + QLatin1String(times[i].stop);
    };
    for (size_t i = 0; i < programs.size(); ++i) {
        const ProgramInfo& info = programs[i].first;
        times.push_back({StoredDate::format(info.start), StoredDate::format(info.stop)});
        last.insert(key(i), i);
    }
    if (size_t(last.size()) == programs.size())
        return times;
    std::vector<std::pair<ProgramInfo, std::optional<ProgramDetail>>> kept;
    std::vector<StoredTimes> keptTimes;
    for (size_t i = 0; i < programs.size(); ++i) {
        if (last.value(key(i)) == i) {
            kept.push_back(std::move(programs[i]));
            keptTimes.push_back(std::move(times[i]));
        }
    }
    programs = std::move(kept);
    return keptTimes;
}

} // namespace

void GuideWriter::write(platform::sql::Database& db, Guide& guide, GuideBatch& batch)
{
    if (batch.isEmpty())
        return;
    if (!guide.id)
        guide.save(db);
    const qint64 guideId = *guide.id;
    sqlite3* handle = db.handle();

    if (!batch.channels.empty()) {
        Prepared insert(handle, QByteArray(R"(INSERT INTO "channel" ("guideId", "channelId", "displayName", "icon") VALUES (?, ?, ?, ?))"));
        for (Channel& channel : batch.channels) {
            channel.guideId = guideId;
            insert.bind(1, guideId);
            insert.bind(2, channel.channelId);
            insert.bind(3, channel.displayName);
            insert.bind(4, channel.icon);
            channel.id = insert.run();
        }
    }
    if (!batch.programs.empty()) {
        const std::vector<StoredTimes> times = dropReplacedWithinBatch(batch.programs);
        // Indexing a thousand rows in one statement costs a fraction of a thousand trigger runs.
        // The trigger is back before the transaction commits, so no one ever sees it missing;
        // rows replaced from earlier batches still leave the index through the delete trigger.
        db.execute(QStringLiteral(R"(DROP TRIGGER "%1")").arg(programInfoInsertTriggerName));
        const qint64 lastBefore = db.fetchInt64(QStringLiteral(R"(SELECT COALESCE(MAX("id"), 0) FROM "programInfo")")).value_or(0);
        auto& programs = batch.programs;
        const std::vector<qint64> infoIds = insertRows(
            handle, R"(INSERT INTO "programInfo" ("guideId", "start", "stop", "title", "desc", "channelId"))", 6,
            programs.size(), [&](Prepared& insert, size_t row, int first) {
                const ProgramInfo& info = programs[row].first;
                insert.bind(first, guideId);
                insert.bind(first + 1, times[row].start);
                insert.bind(first + 2, times[row].stop);
                insert.bind(first + 3, info.title);
                insert.bind(first + 4, info.desc);
                insert.bind(first + 5, info.channelId);
            });
        std::vector<ProgramDetail*> details;
        for (size_t row = 0; row < programs.size(); ++row) {
            auto& [info, detail] = programs[row];
            info.guideId = guideId;
            info.id = infoIds[row];
            if (detail) {
                detail->programInfoId = info.id;
                details.push_back(&*detail);
            }
        }
        const std::vector<qint64> detailIds = insertRows(
            handle, R"(INSERT INTO "programDetail" ("programInfoId", "icon", "categories", "credits", "video", "audio"))", 6,
            details.size(), [&](Prepared& insert, size_t row, int first) {
                const ProgramDetail& detail = *details[row];
                insert.bind(first, *detail.programInfoId);
                insert.bind(first + 1, detail.icon);
                insert.bind(first + 2, ProgramDetail::categoriesToJson(detail.categories));
                insert.bind(first + 3, ProgramDetail::creditsToJson(detail.credits));
                insert.bind(first + 4, ProgramDetail::mapToJson(detail.video.value_or(QMap<QString, QString>())));
                insert.bind(first + 5, ProgramDetail::mapToJson(detail.audio.value_or(QMap<QString, QString>())));
            });
        for (size_t row = 0; row < details.size(); ++row)
            details[row]->id = detailIds[row];
        db.execute(QStringLiteral(R"(INSERT INTO "programInfo_ft"("docid", "title", "desc") SELECT "id", "title", "desc" FROM "programInfo" WHERE "id" > ?)"),
                   {lastBefore});
        db.execute(programInfoInsertTrigger);
    }
}

} // namespace EPG
