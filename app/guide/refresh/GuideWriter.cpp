#include "app/guide/refresh/GuideWriter.h"

#include "app/guide/database/EPGDatabase.h"
#include "app/guide/records/StoredDate.h"

#include "platform/sql/Database.h"
#include "platform/sql/DatabaseError.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <tuple>

namespace EPG {

namespace {

using platform::sql::DatabaseError;

// Hundreds of thousands of rows per refresh: statements are prepared once per batch and bound
// straight from UTF-8, bypassing the generic value layer.
class Prepared {
public:
    Prepared(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
            throw DatabaseError::fromConnection(db, sqlite3_errcode(db), QString::fromUtf8(sql));
    }
    ~Prepared() { sqlite3_finalize(statement_); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    void bind(int index, qint64 value) { sqlite3_bind_int64(statement_, index, value); }
    void bind(int index, const QByteArray& utf8)
    {
        sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, const QString& text) { bind(index, text.toUtf8()); }
    void bind(int index, const std::optional<QString>& text)
    {
        if (text)
            bind(index, *text);
        else
            sqlite3_bind_null(statement_, index);
    }
    qint64 run()
    {
        const int status = sqlite3_step(statement_);
        sqlite3_reset(statement_);
        if (status != SQLITE_DONE)
            throw DatabaseError::fromConnection(db_, status, QString::fromUtf8(sqlite3_sql(statement_)));
        return sqlite3_last_insert_rowid(db_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// A later programme with the same key replaces an earlier one of the same batch: the earlier ones
// are dropped before anything is written, so that every row the batch index reads is a new one.
void dropReplacedWithinBatch(std::vector<std::pair<ProgramInfo, std::optional<ProgramDetail>>>& programs)
{
    std::map<std::tuple<QString, qint64, qint64>, size_t> last;
    for (size_t i = 0; i < programs.size(); ++i) {
        const ProgramInfo& info = programs[i].first;
        last[{info.channelId, info.start.toMSecsSinceEpoch(), info.stop.toMSecsSinceEpoch()}] = i;
    }
    if (size_t(last.size()) == programs.size())
        return;
    std::vector<std::pair<ProgramInfo, std::optional<ProgramDetail>>> kept;
    kept.reserve(size_t(last.size()));
    for (size_t i = 0; i < programs.size(); ++i) {
        const ProgramInfo& info = programs[i].first;
        if (last[{info.channelId, info.start.toMSecsSinceEpoch(), info.stop.toMSecsSinceEpoch()}] == i)
            kept.push_back(std::move(programs[i]));
    }
    programs = std::move(kept);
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
        Prepared insert(handle, R"(INSERT INTO "channel" ("guideId", "channelId", "displayName", "icon") VALUES (?, ?, ?, ?))");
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
        dropReplacedWithinBatch(batch.programs);
        // Indexing a thousand rows in one statement costs a fraction of a thousand trigger runs.
        // The trigger is back before the transaction commits, so no one ever sees it missing;
        // rows replaced from earlier batches still leave the index through the delete trigger.
        db.execute(QStringLiteral(R"(DROP TRIGGER "%1")").arg(programInfoInsertTriggerName));
        const qint64 lastBefore = db.fetchInt64(QStringLiteral(R"(SELECT COALESCE(MAX("id"), 0) FROM "programInfo")")).value_or(0);
        {
        Prepared insertInfo(handle, R"(INSERT INTO "programInfo" ("guideId", "start", "stop", "title", "desc", "channelId") VALUES (?, ?, ?, ?, ?, ?))");
        std::unique_ptr<Prepared> insertDetail;
        for (auto& [info, detail] : batch.programs) {
            info.guideId = guideId;
            insertInfo.bind(1, guideId);
            insertInfo.bind(2, StoredDate::format(info.start));
            insertInfo.bind(3, StoredDate::format(info.stop));
            insertInfo.bind(4, info.title);
            insertInfo.bind(5, info.desc);
            insertInfo.bind(6, info.channelId);
            info.id = insertInfo.run();
            if (!detail)
                continue;
            if (!insertDetail)
                insertDetail = std::make_unique<Prepared>(handle, R"(INSERT INTO "programDetail" ("programInfoId", "icon", "categories", "credits", "video", "audio") VALUES (?, ?, ?, ?, ?, ?))");
            detail->programInfoId = info.id;
            insertDetail->bind(1, *info.id);
            insertDetail->bind(2, detail->icon);
            insertDetail->bind(3, ProgramDetail::categoriesToJson(detail->categories));
            insertDetail->bind(4, ProgramDetail::creditsToJson(detail->credits));
            insertDetail->bind(5, ProgramDetail::mapToJson(detail->video.value_or(QMap<QString, QString>())));
            insertDetail->bind(6, ProgramDetail::mapToJson(detail->audio.value_or(QMap<QString, QString>())));
            detail->id = insertDetail->run();
        }
        }
        db.execute(QStringLiteral(R"(INSERT INTO "programInfo_ft"("docid", "title", "desc") SELECT "id", "title", "desc" FROM "programInfo" WHERE "id" > ?)"),
                   {lastBefore});
        db.execute(programInfoInsertTrigger);
    }
}

} // namespace EPG
