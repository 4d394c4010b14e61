#include "app/guide/refresh/GuideWriter.h"

#include "app/guide/database/EPGDatabase.h"
#include "app/guide/records/StoredDate.h"

#include "platform/sql/Database.h"
#include "platform/sql/FullTextBulkIndex.h"
#include "platform/sql/RecordCoding.h"
#include "platform/sql/Statement.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace EPG {

namespace {

using platform::sql::Database;
using platform::sql::Statement;

void bindText(Statement& statement, int index, const QString& text)
{
    statement.bindText(index, text.toUtf8());
}

void bindText(Statement& statement, int index, const std::optional<QString>& text)
{
    if (text)
        bindText(statement, index, *text);
    else
        statement.bindNull(index);
}

// Rows go in several to a statement: each statement on a table with conflict replacement, triggers
// or foreign keys opens a statement journal and a savepoint of the full-text tables, which cost
// about as much as the row itself. Not many more: each statement's savepoint also writes the
// full-text entries that replaced rows left as a segment of their own, and the fewer and larger
// those are, the later the merges that drop them come (re-parsed guides would grow for a while).
constexpr size_t rowsPerStatement = 25;

// Inserts `count` rows into a table whose key is AUTOINCREMENT, `bindRow(statement, row, first)`
// binding row `row` to the parameters from `first` on. Returns the id of each row: ids of one
// statement are consecutive, as AUTOINCREMENT gives each new row the largest id so far plus one
// and the statement inserts nothing else into the table (a replaced row is deleted, not reused).
template <typename BindRow>
std::vector<qint64> insertRows(Database& db, const char* head, int columns, size_t count, BindRow&& bindRow)
{
    std::vector<qint64> ids;
    ids.reserve(count);
    std::unique_ptr<Statement> full;
    for (size_t first = 0; first < count; first += rowsPerStatement) {
        const size_t rows = std::min(rowsPerStatement, count - first);
        std::unique_ptr<Statement> partial;
        Statement* statement;
        if (rows == rowsPerStatement) {
            if (!full)
                full = db.makeStatement(platform::sql::RecordCoding::multiRowInsertSql(QString::fromUtf8(head), columns, int(rows)));
            statement = full.get();
        } else {
            partial = db.makeStatement(platform::sql::RecordCoding::multiRowInsertSql(QString::fromUtf8(head), columns, int(rows)));
            statement = partial.get();
        }
        for (size_t row = 0; row < rows; ++row)
            bindRow(*statement, first + row, int(row) * columns + 1);
        statement->run();
        const qint64 last = db.lastInsertRowId();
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

    if (!batch.channels.empty()) {
        const auto insert = db.makeStatement(QStringLiteral(R"(INSERT INTO "channel" ("guideId", "channelId", "displayName", "icon") VALUES (?, ?, ?, ?))"));
        for (Channel& channel : batch.channels) {
            channel.guideId = guideId;
            insert->bindInt64(1, guideId);
            bindText(*insert, 2, channel.channelId);
            bindText(*insert, 3, channel.displayName);
            bindText(*insert, 4, channel.icon);
            insert->run();
            channel.id = db.lastInsertRowId();
        }
    }
    if (!batch.programs.empty()) {
        const std::vector<StoredTimes> times = dropReplacedWithinBatch(batch.programs);
        auto& programs = batch.programs;
        platform::sql::BulkRowChange change;
        change.insertedRows = qint64(programs.size());
        change.insertRows = [&] {
            const std::vector<qint64> infoIds = insertRows(
                db, R"(INSERT INTO "programInfo" ("guideId", "start", "stop", "title", "desc", "channelId"))", 6,
                programs.size(), [&](Statement& insert, size_t row, int first) {
                    const ProgramInfo& info = programs[row].first;
                    insert.bindInt64(first, guideId);
                    insert.bindText(first + 1, times[row].start);
                    insert.bindText(first + 2, times[row].stop);
                    bindText(insert, first + 3, info.title);
                    bindText(insert, first + 4, info.desc);
                    bindText(insert, first + 5, info.channelId);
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
                db, R"(INSERT INTO "programDetail" ("programInfoId", "icon", "categories", "credits", "video", "audio"))", 6,
                details.size(), [&](Statement& insert, size_t row, int first) {
                    const ProgramDetail& detail = *details[row];
                    insert.bindInt64(first, *detail.programInfoId);
                    bindText(insert, first + 1, detail.icon);
                    insert.bindText(first + 2, ProgramDetail::categoriesToJson(detail.categories));
                    insert.bindText(first + 3, ProgramDetail::creditsToJson(detail.credits));
                    insert.bindText(first + 4, ProgramDetail::mapToJson(detail.video.value_or(QMap<QString, QString>())));
                    insert.bindText(first + 5, ProgramDetail::mapToJson(detail.audio.value_or(QMap<QString, QString>())));
                });
            for (size_t row = 0; row < details.size(); ++row)
                details[row]->id = detailIds[row];
        };
        // The batch's programmes are indexed in one statement, not by a trigger run per row; rows
        // replaced from earlier batches still leave the index through the delete trigger.
        platform::sql::writeWithBulkIndex(db, programInfoFullText, change);
    }
}

} // namespace EPG
