#pragma once

#include <QString>

#include <compare>
#include <memory>
#include <optional>

namespace orvane {

// A media time in seconds. Equality and order go by whole milliseconds (truncated), so
// 10.0004 s equals 10.0009 s.
class VideoTime {
public:
    explicit VideoTime(double seconds = 0.0) : seconds(seconds) {}
    double seconds = 0.0;

    // 999 hours: the end of the medium; its clock text is "End".
    static const VideoTime& end();

    int64_t milliseconds() const { return int64_t(seconds * 1000.0); }
    bool operator==(const VideoTime& other) const { return milliseconds() == other.milliseconds(); }
    std::strong_ordering operator<=>(const VideoTime& other) const { return milliseconds() <=> other.milliseconds(); }

    VideoTime operator*(double factor) const { return VideoTime(seconds * factor); }
    VideoTime operator-(const VideoTime& other) const { return VideoTime(seconds - other.seconds); }

    QString stringValue() const { return string(0); }
    // "mm:ss" or "h:mm:ss"; precision 1 to 3 adds the fraction of the seconds ("01:05.25").
    QString string(unsigned precision) const;
};

// One optional time divided by another: absent when either is.
std::optional<double> operator/(const std::optional<VideoTime>& a, const std::optional<VideoTime>& b);

} // namespace orvane
