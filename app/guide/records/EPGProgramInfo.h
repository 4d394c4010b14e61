#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

namespace platform::sql {
class Database;
class DatabasePool;
} // namespace platform::sql

namespace EPG {

struct Channel;
struct DateRange;

// One broadcast of one guide channel.
struct ProgramInfo {
    std::optional<qint64> id;
    std::optional<qint64> guideId;
    QString channelId;
    QString title;
    QString desc;
    QDateTime start;
    QDateTime stop;

    enum class State { played, playing, notPlayYet };

    // Against the injected clock, read afresh on every call: playing from start (included) to
    // stop (excluded); played once stop lies in the past.
    State state() const;
    State state(const QDateTime& now) const;
    // stop minus start in seconds, 0 when that is not positive.
    double duration() const;
    // The catch-up window "playseek" = start-stop as yyyyMMddHHmmss in the local time zone.
    QPair<QString, QString> playseekQueryItem() const;
    // "HH:mm" in the local time zone.
    static QString timeText(const QDateTime& date);

    static std::optional<ProgramInfo> firstPlaying(const QList<ProgramInfo>& programs);

    bool operator==(const ProgramInfo&) const = default;

    void save(platform::sql::Database& db); // throws DatabaseError

    // The first programme on now of that channel identifier, in any guide; none on any error.
    static std::optional<ProgramInfo> fetchPlaying(platform::sql::Database& db, const Channel& channel);
    // Full-text search of titles and descriptions with an FTS4 pattern. Throws DatabaseError.
    static std::vector<ProgramInfo> fetchAllMatching(platform::sql::Database& db, const QString& pattern);
    // The span of one guide's programmes; none without programmes. Throws DatabaseError.
    static std::optional<DateRange> dateRange(platform::sql::Database& db, std::optional<qint64> guideId);
    // The guide channels (in any guide) with this programme's channel identifier.
    std::vector<Channel> fetchChannels(platform::sql::Database& db) const;
};

} // namespace EPG
