/*
 * Names the standard video sizes from a single table. Searches by size or by name walk the rows
 * and may find nothing, while the label functions take a resolution and go straight to its row, so
 * they always expect a valid one.
 */
#include "Orvane/model/VideoSize.h"

#include <array>

namespace orvane {

namespace {
struct Row {
    VideoSize::Resolution resolution;
    const char* raw;
    const char* abbreviation;
    const char* lineLabel;
    const char* aspectLabel;
    double width, height;
};
// The place of a row must equal the number of its Resolution value, because row() uses that value
// as the index; reordering or inserting on one side only would give wrong labels.
constexpr std::array<Row, 7> rows{{
    {VideoSize::Resolution::SD, "SD", "SD", "480p", "4:3", 640, 480},
    {VideoSize::Resolution::HD, "HD", "HD", "720p", "16:9", 1280, 720},
    {VideoSize::Resolution::FHD, "Full HD", "FHD", "1080p", "16:9", 1920, 1080},
    {VideoSize::Resolution::QHD, "Quad HD", "QHD", "1440p", "16:9", 2560, 1440},
    {VideoSize::Resolution::_2K, "2K", "2K", "1080p", "1:1.77", 2048, 1080},
    {VideoSize::Resolution::UHD, "Ultra HD", "4K", "4K", "16:9", 3840, 2160},
    {VideoSize::Resolution::FullUltraHD, "Full Ultra HD", "8K", "8K", "16:9", 7680, 4320},
}};
// No bounds check: the value must be 0 to 6.
const Row& row(VideoSize::Resolution r) { return rows[size_t(r)]; }
} // namespace

std::optional<VideoSize::Resolution> VideoSize::resolution(double width, double height)
{
    // Both sides must match exactly: 1920 by 1080 gives FHD, while 1920 by 800 gives nullopt, with
    // no rounding to the nearest size.
    for (const Row& r : rows)
        if (r.width == width && r.height == height)
            return r.resolution;
    return std::nullopt;
}

std::optional<VideoSize::Resolution> VideoSize::resolutionFromRawValue(const QString& raw)
{
    // Compares with the raw name and not the abbreviation, so "Full HD" is found but "FHD" is not.
    // This reverses rawValue.
    for (const Row& r : rows)
        if (raw == QLatin1String(r.raw))
            return r.resolution;
    return std::nullopt;
}

QString VideoSize::rawValue(Resolution r) { return QString::fromLatin1(row(r).raw); }
QString VideoSize::abbreviation(Resolution r) { return QString::fromLatin1(row(r).abbreviation); }
QString VideoSize::lineLabel(Resolution r) { return QString::fromLatin1(row(r).lineLabel); }
QString VideoSize::aspectLabel(Resolution r) { return QString::fromLatin1(row(r).aspectLabel); }

} // namespace orvane
