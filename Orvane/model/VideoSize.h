/*
 * Holds a picture's pixel size and offers yes-or-no and ratio questions on it, with static lookups
 * that turn a size or raw text into a resolution class and a class into its texts.
 */
#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

namespace orvane {

// A picture size and the one standard resolution class it may exactly match.
struct VideoSize {
    int64_t width = 0;
    int64_t height = 0;

    enum class Resolution { SD, HD, FHD, QHD, _2K, UHD, FullUltraHD };
    static std::optional<Resolution> resolution(double width, double height);
    static std::optional<Resolution> resolutionFromRawValue(const QString& raw);
    static QString rawValue(Resolution r);
    static QString abbreviation(Resolution r);
    static QString lineLabel(Resolution r);
    static QString aspectLabel(Resolution r);

    // Both sides become double before the division, so 1920 by 1080 gives about 1.78 and not 1.
    double aspectRatio() const { return double(width) / double(height); }
    QSizeF cgSize() const { return QSizeF(double(width), double(height)); }
    std::optional<Resolution> resolution() const { return resolution(double(width), double(height)); }
    bool isZero() const { return width == 0 && height == 0; }
    bool operator==(const VideoSize&) const = default;
};

} // namespace orvane
