#pragma once

#include <QSizeF>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace platform::sql {
class Row;
}

// Whether a probe wrote a screenshot; stored as its raw value.
enum class M3UIndexingScreenshotStatus : int { openFileFailed = -1, success = 0 };

// What one probe of a link found; the link's URL is its only identity.
struct M3UIndexingThumbInfo {
    QUrl videoURL;
    uint64_t loadingTime = 0; // milliseconds until the file loaded
    M3UIndexingScreenshotStatus screenshotStatus = M3UIndexingScreenshotStatus::openFileFailed;
    QSizeF videoDimension;    // 0 by 0 when the engine reported none
    int64_t fps = 0;

    static constexpr const char* tableName = "ThumbInfo";

    // The stored text of a link URL, also the text its digest is taken of.
    static QString urlText(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }
    // The key of a link in the store's map and the base name of its screenshot.
    static QString key(const QUrl& url);

    // Throws DatabaseError::decoding for a status other than -1 and 0 or a size that is no
    // two-number JSON array.
    static M3UIndexingThumbInfo fromRow(const platform::sql::Row& row);
    // "[width,height]", whole numbers without a fraction.
    static QString encodeDimension(QSizeF size);
    static std::optional<QSizeF> decodeDimension(const QString& text);

    bool operator==(const M3UIndexingThumbInfo&) const = default;
};
