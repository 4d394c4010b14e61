#include "app/guide/refresh/GuideWriter.h"

#include "app/guide/database/EPGDatabase.h"
#include "platform/sql/StoredDate.h"

#include "platform/sql/Database.h"
#include "platform/sql/FullTextBulkIndex.h"
#include "platform/sql/RecordCoding.h"
#include "platform/sql/Statement.h"

#include <QHashFunctions>

#include <algorithm>
#include <memory>
#include <unordered_map>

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

// A programme to write: its records in their batch and its stored columns.
struct ProgrammeRow {
    std::pair<ProgramInfo, std::optional<ProgramDetail>>* program;
    const StoredProgramColumns* columns;
};

// The stored unique key of a programme within its guide, as views of its encoded columns.
struct ProgrammeKey {
    QByteArrayView channelId;
    QByteArrayView start;
    QByteArrayView stop;
    bool operator==(const ProgrammeKey&) const = default;
};

struct ProgrammeKeyHash {
    size_t operator()(const ProgrammeKey& key) const
    {
        return qHashMulti(0, key.channelId, key.start, key.stop);
    }
};

// The programmes of the batches in their order. A later programme with the same key replaces an
// earlier one of the same call: the earlier ones are left out before anything is written, so that
// every row written is a new one. The key is the stored one, with the times as text.
std::vector<ProgrammeRow> programmesToWrite(std::span<GuideBatch> batches)
{
    std::vector<ProgrammeRow> rows;
    size_t count = 0;
    for (const GuideBatch& batch : batches)
        count += batch.programs.size();
    rows.reserve(count);
    for (GuideBatch& batch : batches) {
        for (size_t i = 0; i < batch.programs.size(); ++i)
            rows.push_back({&batch.programs[i], &batch.encodedPrograms[i]});
    }
    std::unordered_map<ProgrammeKey, size_t, ProgrammeKeyHash> last;
    last.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const StoredProgramColumns& row = *rows[i].columns;
        last.insert_or_assign(ProgrammeKey{row.channelId, row.start, row.stop}, i);
    }
    if (last.size() == rows.size())
        return rows;
    std::vector<ProgrammeRow> kept;
    kept.reserve(last.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const StoredProgramColumns& row = *rows[i].columns;
        if (last.at(ProgrammeKey{row.channelId, row.start, row.stop}) == i)
            kept.push_back(rows[i]);
    }
    return kept;
}

} // namespace

void GuideBatch::encode()
{
    encodedPrograms.reserve(programs.size());
    for (size_t i = encodedPrograms.size(); i < programs.size(); ++i) {
        const auto& [info, detail] = programs[i];
        StoredProgramColumns& stored = encodedPrograms.emplace_back(StoredProgramColumns{
            platform::sql::StoredDate::format(info.start), platform::sql::StoredDate::format(info.stop), info.title.toUtf8(),
            info.desc.toUtf8(), info.channelId.toUtf8(), std::nullopt});
        if (detail) {
            stored.detail = StoredProgramColumns::Detail{
                detail->icon ? std::optional(detail->icon->toUtf8()) : std::nullopt, ProgramDetail::categoriesToJson(detail->categories),
                ProgramDetail::creditsToJson(detail->credits), ProgramDetail::mapToJson(detail->video.value_or(QMap<QString, QString>())),
                ProgramDetail::mapToJson(detail->audio.value_or(QMap<QString, QString>()))};
        }
    }
}

void GuideWriter::write(platform::sql::Database& db, Guide& guide, std::span<GuideBatch> batches)
{
    if (std::all_of(batches.begin(), batches.end(), [](const GuideBatch& batch) { return batch.isEmpty(); }))
        return;
    if (!guide.id)
        guide.save(db);
    const qint64 guideId = *guide.id;

    std::unique_ptr<Statement> insertChannel;
    for (GuideBatch& batch : batches) {
        for (Channel& channel : batch.channels) {
            if (!insertChannel)
                insertChannel = db.makeStatement(
                    QStringLiteral(R"(INSERT INTO "channel" ("guideId", "channelId", "displayName", "icon") VALUES (?, ?, ?, ?))"));
            channel.guideId = guideId;
            insertChannel->bindInt64(1, guideId);
            bindText(*insertChannel, 2, channel.channelId);
            bindText(*insertChannel, 3, channel.displayName);
            bindText(*insertChannel, 4, channel.icon);
            insertChannel->run();
            channel.id = db.lastInsertRowId();
        }
    }
    for (GuideBatch& batch : batches)
        batch.encode();
    const std::vector<ProgrammeRow> programs = programmesToWrite(batches);
    if (programs.empty())
        return;
    platform::sql::BulkRowChange change;
    change.insertedRows = qint64(programs.size());
    change.insertRows = [&] {
        const std::vector<qint64> infoIds = insertRows(
            db, R"(INSERT INTO "programInfo" ("guideId", "start", "stop", "title", "desc", "channelId"))", 6,
            programs.size(), [&](Statement& insert, size_t row, int first) {
                const StoredProgramColumns& stored = *programs[row].columns;
                insert.bindInt64(first, guideId);
                insert.bindText(first + 1, stored.start);
                insert.bindText(first + 2, stored.stop);
                insert.bindText(first + 3, stored.title);
                insert.bindText(first + 4, stored.desc);
                insert.bindText(first + 5, stored.channelId);
            });
        std::vector<const ProgrammeRow*> details;
        for (size_t row = 0; row < programs.size(); ++row) {
            auto& [info, detail] = *programs[row].program;
            info.guideId = guideId;
            info.id = infoIds[row];
            if (detail) {
                detail->programInfoId = info.id;
                details.push_back(&programs[row]);
            }
        }
        const std::vector<qint64> detailIds = insertRows(
            db, R"(INSERT INTO "programDetail" ("programInfoId", "icon", "categories", "credits", "video", "audio"))", 6,
            details.size(), [&](Statement& insert, size_t row, int first) {
                const StoredProgramColumns::Detail& stored = *details[row]->columns->detail;
                insert.bindInt64(first, *details[row]->program->second->programInfoId);
                if (stored.icon)
                    insert.bindText(first + 1, *stored.icon);
                else
                    insert.bindNull(first + 1);
                insert.bindText(first + 2, stored.categories);
                insert.bindText(first + 3, stored.credits);
                insert.bindText(first + 4, stored.video);
                insert.bindText(first + 5, stored.audio);
            });
        for (size_t row = 0; row < details.size(); ++row)
            details[row]->program->second->id = detailIds[row];
    };
    // The programmes are indexed in one statement, not by a trigger run per row; rows replaced
    // from earlier transactions still leave the index through the delete trigger.
    platform::sql::writeWithBulkIndex(db, programInfoFullText, change);
}

} // namespace EPG
