#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace EPG {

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
};

// The absolute text by which a source URL is stored and compared.
inline QString storedURLText(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

} // namespace EPG
