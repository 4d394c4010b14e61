#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace platform::sql {
class Database;
class DatabasePool;
} // namespace platform::sql

namespace EPG {

struct TVG;
struct DateRange;

// One parsed guide: the owner of guide channels and programmes, fed by one or more sources.
struct Guide {
    std::optional<qint64> id;
    std::optional<QDateTime> dateUpdated; // when a parsed file was last written into it
    std::optional<qint64> updatedTVGId;   // the source whose file that was

    bool operator==(const Guide&) const = default;

    static std::optional<Guide> fetchOne(platform::sql::Database& db, qint64 id); // throws DatabaseError
    void save(platform::sql::Database& db);                                       // throws DatabaseError

    // The latest programme start of this guide; none without programmes or on any error.
    std::optional<QDateTime> lastProgramStart(platform::sql::Database& db) const;
    // Whether the programmes reach far enough: the last one starts on a later day, or today at
    // 23:00 or later, in `zone` (the device's time zone). Reads the pool; never fails.
    bool isCovered(platform::sql::DatabasePool& pool, const QTimeZone& zone) const;
    // From the earliest start to the latest stop; none without programmes, on inverted bounds or
    // on any error.
    std::optional<DateRange> dateRange(platform::sql::Database& db) const;
    // The sources of this guide, and the number of its channels. Throw DatabaseError.
    std::vector<TVG> tvgs(platform::sql::Database& db) const;
    qint64 channelCount(platform::sql::Database& db) const;

    // Deletes the guide's programmes (details and full-text entries follow), its channels and
    // the guide row. A guide without id matches nothing. Throws DatabaseError.
    static void deleteCascading(platform::sql::Database& db, std::optional<qint64> guideId);
};

// A closed span of dates, both ends included.
struct DateRange {
    QDateTime lower;
    QDateTime upper;
    bool operator==(const DateRange&) const = default;
};

} // namespace EPG
