#include "app/guide/refresh/GuideWriter.h"

#include "app/guide/database/EPGDatabase.h"
#include "platform/sql/StoredDate.h"

#include "platform/sql/Database.h"
#include "platform/sql/FullTextBulkIndex.h"
#include "platform/sql/RecordCoding.h"
#include "platform/sql/Statement.h"

#include <QHash>

#include <algorithm>
#include <iterator>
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

// A later programme with the same key replaces an earlier one of the same batch: the earlier ones
// are dropped before anything is written, so that every row the batch writes is a new one. The key
// is the stored one, with the times as text.
void dropReplacedWithinBatch(GuideBatch& batch)
{
    auto& programs = batch.programs;
    auto& columns = batch.encodedPrograms;
    QHash<QByteArray, size_t> last; // channel, start and stop joined
    last.reserve(qsizetype(programs.size()));
    std::vector<QByteArray> keys;
    keys.reserve(programs.size());
    for (size_t i = 0; i < programs.size(); ++i) {
        const StoredProgramColumns& row = columns[i];
        QByteArray key;
        key.reserve(row.channelId.size() + row.start.size() + row.stop.size() + 1);
        key.append(row.channelId).append('\0').append(row.start).append(row.stop);
        last.insert(key, i);
        keys.push_back(std::move(key));
    }
    if (size_t(last.size()) == programs.size())
        return;
    size_t kept = 0;
    for (size_t i = 0; i < programs.size(); ++i) {
        if (last.value(keys[i]) != i)
            continue;
        if (kept != i) {
            programs[kept] = std::move(programs[i]);
            columns[kept] = std::move(columns[i]);
        }
        ++kept;
    }
    programs.resize(kept);
    columns.resize(kept);
}

} // namespace

void GuideBatch::encode()
{
    encodedPrograms.reserve(programs.size());
    for (size_t i = encodedPrograms.size(); i < programs.size(); ++i) {
        const ProgramInfo& info = programs[i].first;
        encodedPrograms.push_back({platform::sql::StoredDate::format(info.start), platform::sql::StoredDate::format(info.stop), info.title.toUtf8(),
                                   info.desc.toUtf8(), info.channelId.toUtf8()});
    }
}

void GuideBatch::append(GuideBatch&& later)
{
    encode();
    later.encode();
    std::move(later.channels.begin(), later.channels.end(), std::back_inserter(channels));
    std::move(later.programs.begin(), later.programs.end(), std::back_inserter(programs));
    std::move(later.encodedPrograms.begin(), later.encodedPrograms.end(), std::back_inserter(encodedPrograms));
    later = GuideBatch();
}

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
        batch.encode();
        dropReplacedWithinBatch(batch);
        auto& programs = batch.programs;
        const auto& columns = batch.encodedPrograms;
        platform::sql::BulkRowChange change;
        change.insertedRows = qint64(programs.size());
        change.insertRows = [&] {
            const std::vector<qint64> infoIds = insertRows(
                db, R"(INSERT INTO "programInfo" ("guideId", "start", "stop", "title", "desc", "channelId"))", 6,
                programs.size(), [&](Statement& insert, size_t row, int first) {
                    const StoredProgramColumns& stored = columns[row];
                    insert.bindInt64(first, guideId);
                    insert.bindText(first + 1, stored.start);
                    insert.bindText(first + 2, stored.stop);
                    insert.bindText(first + 3, stored.title);
                    insert.bindText(first + 4, stored.desc);
                    insert.bindText(first + 5, stored.channelId);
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
