#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <optional>

namespace M3U {

// How often a playlist is refreshed; stored as its raw number (10, 20, 30, 0).
enum class RefreshFrequency { daily, weekly, monthly, disabled };

inline constexpr std::array<RefreshFrequency, 4> allRefreshFrequencies{
    RefreshFrequency::daily, RefreshFrequency::weekly, RefreshFrequency::monthly, RefreshFrequency::disabled};

double rawValue(RefreshFrequency frequency);
// Nothing for a number other than the four raw values.
std::optional<RefreshFrequency> refreshFrequencyFromRawValue(double raw);
// The app-wide frequency of the setting "com.qazu.iptv.RefreshFrequency", read once: its raw number,
// stored as a number or as JSON text; nothing when the setting is absent or holds no frequency.
std::optional<RefreshFrequency> storedAppRefreshFrequency();
// The localised title: "Daily", "Weekly", "Monthly", "Disabled".
QString title(RefreshFrequency frequency);
// How long after the last update a playlist is due; nothing when refreshing is disabled.
std::optional<std::chrono::seconds> refreshInterval(RefreshFrequency frequency);

} // namespace M3U
