#pragma once

#include <QStringView>

// Names that playlist files define, in one place.
namespace M3U::AttributeKey {

// Attributes of an "#EXTINF" entry line.
inline constexpr QStringView tvgId{u"tvg-id"};
inline constexpr QStringView tvgName{u"tvg-name"};
inline constexpr QStringView tvgLogo{u"tvg-logo"};
inline constexpr QStringView groupTitle{u"group-title"};

// HTTP options of a stream, from "#EXTVLCOPT:" lines.
inline constexpr QStringView httpReferrer{u"http-referrer"};
inline constexpr QStringView httpUserAgent{u"http-user-agent"};

// Attributes of the "#EXTM3U" header line.
inline constexpr QStringView urlTvg{u"url-tvg"};
inline constexpr QStringView xTvgUrl{u"x-tvg-url"};
inline constexpr QStringView catchup{u"catchup"};
inline constexpr QStringView catchupSource{u"catchup-source"};

} // namespace M3U::AttributeKey
