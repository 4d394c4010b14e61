#pragma once

#include "platform/settings/AppDefaultableValue.h"

namespace platform::settings {

// The light/dark appearance the user chose. Stored as its integer and read back without a range
// check, so a value from a newer version survives a round trip through an older one.
enum class InterfaceStyle : qint64 { unspecified = 0, light = 1, dark = 2 };

namespace detail {
inline qint64 interfaceStyleToRaw(InterfaceStyle style) { return qint64(style); }
inline std::optional<InterfaceStyle> interfaceStyleFromRaw(qint64 raw) { return InterfaceStyle(raw); }
} // namespace detail

template <>
struct AppDefaultableValue<InterfaceStyle>
    : IntRawValueDefaultable<InterfaceStyle, &detail::interfaceStyleToRaw, &detail::interfaceStyleFromRaw> {};

} // namespace platform::settings
