#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QTimeZone>

#include <optional>
#include <variant>
#include <vector>

namespace platform::sql {
class Database;
class DatabasePool;
} // namespace platform::sql

namespace EPG {

struct Guide;

// Status and ETag of the last guide download that was parsed.
struct HttpResponse {
    int statusCode = 0;
    std::optional<QString> etag;

    bool operator==(const HttpResponse&) const = default;
    // JSON object with sorted keys, "etag" left out when absent.
    QByteArray toJson() const;
    static std::optional<HttpResponse> fromJson(QByteArrayView json);
};

// The generator named on the root element of a guide file.
struct GeneratorInfo {
    QString name;
    QString url;

    bool operator==(const GeneratorInfo&) const = default;
    QByteArray toJson() const;
    static std::optional<GeneratorInfo> fromJson(QByteArrayView json);
};

// One guide address that a playlist names, and what the refresh pipeline last learnt about it.
struct TVG {
    static constexpr int maxChecksums = 10;

    std::optional<qint64> id;
    QUrl url;
    std::optional<qint64> guideId;
    std::optional<QDateTime> dateUpdated;
    std::optional<HttpResponse> response;
    std::optional<GeneratorInfo> generatorInfo;
    QStringList checksums; // oldest first, at most maxChecksums

    // A source not stored yet: only its address.
    static TVG withURL(const QUrl& url) { TVG tvg; tvg.url = url; return tvg; }

    // The criteria by which another source is recognised as carrying the same guide.
    struct Checksum { QString value; };
    using SibilingOption = std::variant<Checksum, GeneratorInfo>;

    // Appends a digest and keeps only the most recent maxChecksums.
    void appendChecksum(const QString& checksum);

    static QByteArray checksumsToJson(const QStringList& checksums);
    static std::optional<QStringList> checksumsFromJson(QByteArrayView json);

    bool operator==(const TVG&) const = default;

    // The stored source with exactly this URL text; none also when the read fails.
    static std::optional<TVG> fetchOne(platform::sql::Database& db, const QUrl& url);
    // Every stored source in table order. Throws DatabaseError.
    static std::vector<TVG> fetchAll(platform::sql::Database& db);
    // The guide this source feeds (through guideId). Throws DatabaseError.
    std::optional<Guide> guide(platform::sql::Database& db) const;
    // Inserts or updates the row; a new record gets its id. Throws DatabaseError.
    void save(platform::sql::Database& db);

    // Whether a refresh that is not forced must download: no guide, a guide that does not cover
    // today, or one written 86,400 s ago or more. Reads the pool; never fails.
    bool needsUpdate(platform::sql::DatabasePool& pool) const;
    bool needsUpdate() const; // on the shared guide database
    // Other stored sources that carry the same guide, per option in order (not de-duplicated).
    // Throws DatabaseError.
    std::vector<TVG> siblings(platform::sql::DatabasePool& pool, const std::vector<SibilingOption>& options) const;
    std::vector<TVG> siblings(const std::vector<SibilingOption>& options) const;
};

// The absolute text by which a source URL is stored and compared.
inline QString storedURLText(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

} // namespace EPG
