// The reads and saves of the guide records.
#include "app/guide/database/EPGDatabase.h"
#include "app/guide/database/EPGRows.h"
#include "app/guide/records/EPGProgram.h"
#include "platform/sql/StoredDate.h"

#include "platform/sql/Database.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/RecordCoding.h"
#include "platform/time/Clock.h"

#include <algorithm>

namespace EPG {

using platform::sql::Column;
using platform::sql::Database;
using platform::sql::DatabasePool;
using platform::sql::Row;
using platform::sql::Value;
namespace RecordCoding = platform::sql::RecordCoding;
namespace StoredDate = platform::sql::StoredDate;

namespace {
// A guide without id compares as "guideId" IS NULL, which no stored row matches.
QString guideCondition(const std::optional<qint64>& guideId)
{
    // The text holds one placeholder with an id and none without, so it must be paired with
    // guideValue for the same id.
    return guideId ? QStringLiteral(R"("guideId" = ?)") : QStringLiteral(R"("guideId" IS NULL)");
}

// The bindings for guideCondition: id 7 gives one value for its one placeholder, no id gives an
// empty list for IS NULL. A different count would leave the later placeholders of a longer
// statement bound to the wrong values.
std::vector<Value> guideValue(const std::optional<qint64>& guideId)
{
    return guideId ? std::vector<Value>{*guideId} : std::vector<Value>{};
}
} // namespace

// MARK: sources

std::optional<TVG> TVG::fetchOne(Database& db, const QUrl& url)
{
    try {
        // The lookup uses storedURLText because save writes the column with it; any other spelling
        // of the same URL would miss the row.
        return db.fetchOne<TVG>(QStringLiteral(R"(SELECT * FROM "TVG" WHERE "url" = ?)"), {storedURLText(url)}, &Rows::tvg);
    } catch (const std::exception&) {
        return std::nullopt; // a missing or undecodable source is refreshed as a new one
    }
}

std::vector<TVG> TVG::fetchAll(Database& db)
{
    return db.fetchAll<TVG>(QStringLiteral(R"(SELECT * FROM "TVG")"), {}, &Rows::tvg);
}

std::optional<Guide> TVG::guide(Database& db) const
{
    // A source without a guide id answers without a query.
    if (!guideId)
        return std::nullopt;
    return Guide::fetchOne(db, *guideId);
}

void TVG::save(Database& db)
{
    // An absent response or generator info is written as NULL, which Rows::tvg reads back as
    // absent. The checksums are written even when the list is empty, because Rows::tvg requires
    // that column.
    const std::vector<Column> columns{
        {QStringLiteral("url"), storedURLText(url)},
        {QStringLiteral("guideId"), guideId},
        {QStringLiteral("dateUpdated"), Rows::date(dateUpdated)},
        {QStringLiteral("response"), response ? Value(QString::fromUtf8(response->toJson())) : Value()},
        {QStringLiteral("generatorInfo"), generatorInfo ? Value(QString::fromUtf8(generatorInfo->toJson())) : Value()},
        {QStringLiteral("checksums"), QString::fromUtf8(checksumsToJson(checksums))},
    };
    RecordCoding::save(db, Table::tvg, columns, id);
}

// The checks run from missing data to age: no stored guide, programmes that do not reach far
// enough, no update date, then a date too old. The first that applies makes the source due, so a
// recent update does not help a guide whose programmes run out.
bool TVG::needsUpdate(DatabasePool& pool) const
{
    std::optional<Guide> stored;
    try {
        stored = pool.read([this](Database& db) { return guide(db); });
    } catch (const std::exception&) {
        // A guide that cannot be read is treated like a missing one and fetched again.
        return true;
    }
    if (!stored)
        return true;
    const auto clock = platform::Clock::current();
    if (!stored->isCovered(pool, clock->timeZone()))
        return true;
    if (!stored->dateUpdated)
        return true;
    // Counts elapsed seconds, not calendar days: a guide updated at 10:00 is due from 10:00 the
    // next day (86400 seconds), and at 09:59 it is not yet.
    return stored->dateUpdated->secsTo(clock->now()) >= 86400;
}

bool TVG::needsUpdate() const
{
    return needsUpdate(*sharedDatabase());
}

std::vector<TVG> TVG::siblings(DatabasePool& pool, const std::vector<SibilingOption>& options) const
{
    // The whole table is read once and matched in memory, since the criteria look inside decoded
    // JSON columns.
    const std::vector<TVG> all = pool.read([](Database& db) { return fetchAll(db); });
    const QString own = storedURLText(url);
    std::vector<TVG> result;
    // The options form the outer loop, so results are grouped by option in the order given. A
    // source that meets two options is listed twice.
    for (const SibilingOption& option : options) {
        for (const TVG& other : all) {
            // The source itself is left out by its stored URL text and not by id, so this also
            // works for a source that has not been saved yet.
            if (storedURLText(other.url) == own)
                continue;
            const bool matches = std::visit(
                [&](const auto& criterion) {
                    using T = std::decay_t<decltype(criterion)>;
                    // The branch is chosen at compile time because the criteria have different
                    // types: a checksum is searched for in the other source's list, while the
                    // other kind is compared whole with its generator info. A source without
                    // generator info never matches the latter.
                    if constexpr (std::is_same_v<T, Checksum>)
                        return other.checksums.contains(criterion.value, Qt::CaseSensitive);
                    else
                        return other.generatorInfo && *other.generatorInfo == criterion;
                },
                option);
            if (matches)
                result.push_back(other);
        }
    }
    return result;
}

std::vector<TVG> TVG::siblings(const std::vector<SibilingOption>& options) const
{
    return siblings(*sharedDatabase(), options);
}

// MARK: guides

std::optional<Guide> Guide::fetchOne(Database& db, qint64 guideId)
{
    return db.fetchOne<Guide>(QStringLiteral(R"(SELECT * FROM "guide" WHERE "id" = ?)"), {guideId}, &Rows::guide);
}

void Guide::save(Database& db)
{
    const std::vector<Column> columns{
        {QStringLiteral("dateUpdated"), Rows::date(dateUpdated)},
        {QStringLiteral("updatedTVGId"), updatedTVGId},
    };
    RecordCoding::save(db, Table::guide, columns, id);
}

std::optional<QDateTime> Guide::lastProgramStart(Database& db) const
{
    try {
        // Without an id there are no programmes to ask for, and dereferencing it below would be
        // undefined.
        if (!id)
            return std::nullopt;
        // MAX over no rows still yields one row, holding NULL. Hence the nested optional: the
        // outer one is empty when there is no row, the inner one when the guide has no programmes.
        // MAX compares the stored text, so the date format must sort in time order.
        const auto text = db.fetchOne<std::optional<QString>>(
            QStringLiteral(R"(SELECT MAX("start") FROM "programInfo" WHERE "guideId" = ?)"), {*id},
            [](const Row& row) { return row.isNull(0) ? std::optional<QString>() : row.textAt(0); });
        if (!text || !*text)
            return std::nullopt;
        return StoredDate::parse(text->value());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Tells whether the programmes reach far enough ahead, judged by the start of the last one. A
// failing read or a guide without programmes counts as not covered, which makes TVG::needsUpdate
// ask for a refresh.
bool Guide::isCovered(DatabasePool& pool, const QTimeZone& zone) const
{
    std::optional<QDateTime> last;
    try {
        last = pool.read([this](Database& db) { return lastProgramStart(db); });
    } catch (const std::exception&) {
        return false;
    }
    if (!last)
        return false;
    const QDateTime now = platform::Clock::current()->now();
    const QDateTime localLast = last->toTimeZone(zone);
    // Both moments are turned into the given zone before their dates are compared; the same two
    // instants can fall on one day in one zone and on two in another.
    const bool today = localLast.date() == now.toTimeZone(zone).date();
    // A last start on a later day is enough. With now at 14:00 on 3 May, a last start at 01:00 on
    // 4 May covers the guide.
    if (*last > now && !today)
        return true;
    // When the last start is today it must be at 23:00 or later: 22:59 has hour 22 and fails,
    // 23:10 passes, even once that time has gone by.
    return today && localLast.time().hour() > 22;
}

std::optional<DateRange> Guide::dateRange(Database& db) const
{
    try {
        // A failing read becomes no range here, while ProgramInfo::dateRange passes the exception
        // on.
        return ProgramInfo::dateRange(db, id);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<TVG> Guide::tvgs(Database& db) const
{
    return db.fetchAll<TVG>(QStringLiteral(R"(SELECT * FROM "TVG" WHERE )") + guideCondition(id), guideValue(id), &Rows::tvg);
}

qint64 Guide::channelCount(Database& db) const
{
    return db.fetchInt64(QStringLiteral(R"(SELECT COUNT(*) FROM "channel" WHERE )") + guideCondition(id), guideValue(id))
        .value_or(0);
}

void Guide::deleteCascading(Database& db, std::optional<qint64> guideId)
{
    // A guide's programmes leave the full-text index in bulk, as expired ones do: through the
    // trigger, a delete of hundreds of thousands of rows would be slow and hold a copy of every
    // page it touches in memory.
    platform::sql::deleteWithBulkIndex(db, programInfoFullText, guideCondition(guideId), guideValue(guideId));
    // The rows that name the guide go before the guide's own row, so a failure between the
    // statements cannot leave channels whose guide was already deleted by this call.
    db.execute(QStringLiteral(R"(DELETE FROM "channel" WHERE )") + guideCondition(guideId), guideValue(guideId));
    // The guide table is keyed by "id", not "guideId", so the condition is spelled out here. It
    // has the same number of placeholders in both forms, so guideValue still fits.
    db.execute(QStringLiteral(R"(DELETE FROM "guide" WHERE )") + (guideId ? QStringLiteral(R"("id" = ?)") : QStringLiteral(R"("id" IS NULL)")),
               guideValue(guideId));
}

// MARK: channels

void Channel::save(Database& db)
{
    const std::vector<Column> columns{
        {QStringLiteral("guideId"), guideId},
        {QStringLiteral("channelId"), channelId},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("icon"), icon},
    };
    RecordCoding::save(db, Table::channel, columns, id);
}

std::vector<Channel> Channel::fetchAll(Database& db, qint64 guideId)
{
    return db.fetchAll<Channel>(QStringLiteral(R"(SELECT * FROM "channel" WHERE "guideId" = ?)"), {guideId}, &Rows::channel);
}

// Not limited to one guide: the same channel id in two guides gives two rows.
std::vector<Channel> Channel::fetchAllWithChannelId(Database& db, const QString& channelId)
{
    return db.fetchAll<Channel>(QStringLiteral(R"(SELECT * FROM "channel" WHERE "channelId" = ?)"), {channelId}, &Rows::channel);
}

std::vector<Channel> Channel::fetchAllWithDisplayName(Database& db, const QString& displayName)
{
    return db.fetchAll<Channel>(QStringLiteral(R"(SELECT * FROM "channel" WHERE "displayName" = ?)"), {displayName},
                                &Rows::channel);
}

// There is no ORDER BY, so when several guides hold the id, callers must not count on which row
// they get.
std::optional<Channel> Channel::fetchOneWithChannelId(Database& db, const QString& channelId)
{
    return db.fetchOne<Channel>(QStringLiteral(R"(SELECT * FROM "channel" WHERE "channelId" = ? LIMIT 1)"), {channelId},
                                &Rows::channel);
}

std::optional<Channel> Channel::fetchOneWithDisplayName(Database& db, const QString& displayName)
{
    return db.fetchOne<Channel>(QStringLiteral(R"(SELECT * FROM "channel" WHERE "displayName" = ? LIMIT 1)"),
                                {displayName}, &Rows::channel);
}

std::vector<Channel> Channel::fetchAllMatching(Database& db, const QString& pattern)
{
    // The pattern is a full-text MATCH expression, so operators and quotes in it take effect and
    // plain user text has to be prepared first. The index is joined by rowid, and selecting
    // channel.* keeps its columns out of the row that Rows::channel reads.
    return db.fetchAll<Channel>(QStringLiteral("SELECT channel.*\nFROM channel\nJOIN channel_ft\n"
                                               "\tON channel_ft.rowid = channel.rowid\n\tAND channel_ft MATCH ?"),
                                {pattern}, &Rows::channel);
}

// The moment is fixed when the request is built. A request kept and fetched later still asks for
// what was on at that earlier time, so build a new one for each look.
ProgramInfosRequest Channel::playingNowRequest() const
{
    return {guideId, channelId, platform::Clock::current()->now()};
}

std::vector<Program> Channel::fetchPrograms(Database& db) const
{
    // The LEFT JOIN keeps programmes that have no detail. The text ends in the table name and a
    // dot so that guideCondition, which starts with the quoted column, becomes a qualified name.
    const QString sql = QStringLiteral(R"(SELECT "programInfo".*, "programDetail".* FROM "programInfo"
        LEFT JOIN "programDetail" ON "programDetail"."programInfoId" = "programInfo"."id"
        WHERE "programInfo".)") + guideCondition(guideId) + QStringLiteral(R"( AND "programInfo"."channelId" = ?)");
    std::vector<Value> values = guideValue(guideId);
    // The channel id is bound last, after the guide id if there is one, as the placeholders stand
    // in the statement.
    values.push_back(channelId);
    return db.fetchAll<Program>(sql, values, [](const Row& row) {
        // The joined row is cut by position because both tables have columns of the same name,
        // such as "id" and "icon"-like optional fields read by name. The seven are id, guideId,
        // channelId, title, desc, start and stop; a column added to programInfo must raise this
        // number, or the detail slice would begin too early.
        constexpr int infoColumns = 7;
        Program program{Rows::programInfo(row.slice(0, infoColumns)), std::nullopt};
        const Row detail = row.slice(infoColumns, row.columnCount() - infoColumns);
        // An unmatched LEFT JOIN fills the detail part with NULL, and decoding that would throw on
        // the required categories column. A NULL in its first column is therefore taken as no
        // detail.
        if (!detail.isNull(0))
            program.programDetail = Rows::programDetail(detail);
        return program;
    });
}

// MARK: programmes

namespace {
// Builds the statement up to its conditions; callers append their own ORDER BY or LIMIT. The
// placeholders stand in the order guide id, channel id, moment, moment, and programsValues must
// follow any change here.
QString programsSQL(const ProgramInfosRequest& request)
{
    QString sql = QStringLiteral(R"(SELECT * FROM "programInfo" WHERE )") + guideCondition(request.guideId)
        + QStringLiteral(R"( AND "channelId" = ?)");
    // Both ends are inclusive, so at exactly 20:00 a programme from 19:00 to 20:00 and one from
    // 20:00 to 21:00 both match. Without a moment, the channel's programmes of all times are
    // selected.
    if (request.playingAt)
        sql += QStringLiteral(R"( AND "start" <= ? AND "stop" >= ?)");
    return sql;
}

std::vector<Value> programsValues(const ProgramInfosRequest& request)
{
    std::vector<Value> values = guideValue(request.guideId);
    values.push_back(request.channelId);
    if (request.playingAt) {
        // The moment is bound twice, once against "start" and once against "stop", in the same
        // text form the columns are saved in.
        values.push_back(Rows::date(*request.playingAt));
        values.push_back(Rows::date(*request.playingAt));
    }
    return values;
}
} // namespace

std::vector<ProgramInfo> ProgramInfosRequest::fetchAll(Database& db) const
{
    return db.fetchAll<ProgramInfo>(programsSQL(*this), programsValues(*this), &Rows::programInfo);
}

std::optional<ProgramInfo> ProgramInfosRequest::fetchOne(Database& db) const
{
    // At a moment where two programmes meet, both match and one of them is returned; no order is
    // set between them.
    return db.fetchOne<ProgramInfo>(programsSQL(*this) + QStringLiteral(" LIMIT 1"), programsValues(*this),
                                    &Rows::programInfo);
}

QCoro::Task<std::vector<ProgramInfo>> ProgramInfosRequest::fetchAllAsync(std::shared_ptr<DatabasePool> pool) const
{
    // The request is copied into the lambda, so this object may go away while the read is pending.
    auto reading = pool->asyncRead([request = *this](Database& db) { return request.fetchAll(db); });
    auto programs = co_await reading;
    co_return programs;
}

QCoro::Task<std::optional<ProgramInfo>> ProgramInfosRequest::fetchOneAsync(std::shared_ptr<DatabasePool> pool) const
{
    auto reading = pool->asyncRead([request = *this](Database& db) { return request.fetchOne(db); });
    auto program = co_await reading;
    co_return program;
}

std::optional<ProgramInfo> ProgramInfosRequest::fetchLatest(Database& db) const
{
    try {
        // Sorting "stop" downwards works on the stored text and puts the programme that ends last
        // first. A failing read counts as no programme, unlike in fetchOne.
        return db.fetchOne<ProgramInfo>(programsSQL(*this) + QStringLiteral(R"( ORDER BY "stop" DESC LIMIT 1)"),
                                        programsValues(*this), &Rows::programInfo);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ProgramInfo::save(Database& db)
{
    const std::vector<Column> columns{
        {QStringLiteral("guideId"), guideId},
        {QStringLiteral("start"), Rows::date(start)},
        {QStringLiteral("stop"), Rows::date(stop)},
        {QStringLiteral("title"), title},
        {QStringLiteral("desc"), desc},
        {QStringLiteral("channelId"), channelId},
    };
    RecordCoding::save(db, Table::programInfo, columns, id);
}

std::optional<ProgramInfo> ProgramInfo::fetchPlaying(Database& db, const Channel& channel)
{
    try {
        // The clock is read once and the text used for both bounds, so the two comparisons speak
        // of the same instant.
        const Value now = Rows::date(platform::Clock::current()->now());
        return db.fetchOne<ProgramInfo>(
            QStringLiteral(R"(SELECT * FROM "programInfo" WHERE "channelId" = ? AND "start" <= ? AND "stop" >= ? LIMIT 1)"),
            {channel.channelId, now, now}, &Rows::programInfo);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<ProgramInfo> ProgramInfo::fetchAllMatching(Database& db, const QString& pattern)
{
    // As with channels, the pattern is a MATCH expression, and only the programme table's own
    // columns are selected for Rows::programInfo.
    return db.fetchAll<ProgramInfo>(QStringLiteral("SELECT ProgramInfo.*\nFROM ProgramInfo\nJOIN ProgramInfo_ft\n"
                                                   "\tON ProgramInfo_ft.rowid = ProgramInfo.rowid\n\tAND ProgramInfo_ft MATCH ?"),
                                    {pattern}, &Rows::programInfo);
}

std::optional<DateRange> ProgramInfo::dateRange(Database& db, std::optional<qint64> guideId)
{
    // Like any aggregate without GROUP BY, this returns one row even when nothing matches. Both
    // bounds are then NULL, which the check below turns into no range.
    const auto bounds = db.fetchOne<std::pair<std::optional<QString>, std::optional<QString>>>(
        QStringLiteral(R"(SELECT MIN("start"), MAX("stop") FROM "programInfo" WHERE )") + guideCondition(guideId),
        guideValue(guideId), [](const Row& row) {
            return std::pair{row.isNull(0) ? std::optional<QString>() : row.textAt(0),
                             row.isNull(1) ? std::optional<QString>() : row.textAt(1)};
        });
    if (!bounds || !bounds->first || !bounds->second)
        return std::nullopt;
    const auto lower = StoredDate::parse(*bounds->first);
    const auto upper = StoredDate::parse(*bounds->second);
    // Unreadable dates and reversed bounds give no range, so a returned range never ends before it
    // begins. A single row with start 10:00 and stop 09:00 gives nullopt.
    if (!lower || !upper || *lower > *upper)
        return std::nullopt;
    return DateRange{*lower, *upper};
}

std::vector<Channel> ProgramInfo::fetchChannels(Database& db) const
{
    // The search goes by channel id alone, so it can return channels of other guides than this
    // programme's.
    return Channel::fetchAllWithChannelId(db, channelId);
}

void ProgramDetail::save(Database& db)
{
    // Categories and credits are written even when empty because Rows::programDetail requires
    // them; absent video and audio become NULL.
    const std::vector<Column> columns{
        {QStringLiteral("programInfoId"), programInfoId},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("categories"), QString::fromUtf8(categoriesToJson(categories))},
        {QStringLiteral("credits"), QString::fromUtf8(creditsToJson(credits))},
        {QStringLiteral("video"), video ? Value(QString::fromUtf8(mapToJson(*video))) : Value()},
        {QStringLiteral("audio"), audio ? Value(QString::fromUtf8(mapToJson(*audio))) : Value()},
    };
    RecordCoding::save(db, Table::programDetail, columns, id);
}

} // namespace EPG
