#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace platform::sql {
class Database;
class DatabasePool;
} // namespace platform::sql

namespace EPG {

struct Program;
struct ProgramInfo;

// A request of programmes of one guide channel, built now and run later inside a read: the
// channel's own guide and identifier, and with `playingAt` only those on at that instant
// (start <= it <= stop). No order.
struct ProgramInfosRequest {
    std::optional<qint64> guideId;
    QString channelId;
    std::optional<QDateTime> playingAt;

    std::vector<ProgramInfo> fetchAll(platform::sql::Database& db) const; // throws DatabaseError
    std::optional<ProgramInfo> fetchOne(platform::sql::Database& db) const;
    // The one that ends last; none on any error.
    std::optional<ProgramInfo> fetchLatest(platform::sql::Database& db) const;
    // fetchAll and fetchOne on a reader of `pool`; throw what the read threw.
    QCoro::Task<std::vector<ProgramInfo>> fetchAllAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const;
    QCoro::Task<std::optional<ProgramInfo>> fetchOneAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const;
};

// One channel of a parsed guide.
struct Channel {
    std::optional<qint64> id;
    std::optional<qint64> guideId;
    QString channelId;   // the XMLTV channel identifier; programmes name their channel by it
    QString displayName; // may be empty
    std::optional<QString> icon;

    bool operator==(const Channel&) const = default;

    void save(platform::sql::Database& db); // throws DatabaseError

    // Lookups in any guide (exact, case-sensitive text). Throw DatabaseError.
    static std::vector<Channel> fetchAll(platform::sql::Database& db, qint64 guideId);
    static std::vector<Channel> fetchAllWithChannelId(platform::sql::Database& db, const QString& channelId);
    static std::vector<Channel> fetchAllWithDisplayName(platform::sql::Database& db, const QString& displayName);
    static std::optional<Channel> fetchOneWithChannelId(platform::sql::Database& db, const QString& channelId);
    static std::optional<Channel> fetchOneWithDisplayName(platform::sql::Database& db, const QString& displayName);
    // Full-text search of display names with an FTS4 query pattern.
    static std::vector<Channel> fetchAllMatching(platform::sql::Database& db, const QString& pattern);

    ProgramInfosRequest programInfosRequest() const { return {guideId, channelId, std::nullopt}; }
    // Built with the injected clock's now.
    ProgramInfosRequest playingNowRequest() const;
    // Every programme of the channel with its detail rows (a left join, no order).
    std::vector<Program> fetchPrograms(platform::sql::Database& db) const;
};

} // namespace EPG
