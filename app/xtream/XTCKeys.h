#pragma once

#include <QString>
#include <QStringView>

// Names that Xtream portals define, in one place.
namespace XTC::Wire {

// The one script every call goes to, and its fixed query items.
inline constexpr QStringView script{u"player_api.php"};
inline constexpr QStringView username{u"username"};
inline constexpr QStringView password{u"password"};
inline constexpr QStringView action{u"action"};

// Request parameters.
inline constexpr QStringView categoryId{u"category_id"};
inline constexpr QStringView vodId{u"vod_id"};
inline constexpr QStringView seriesId{u"series_id"};

// Actions.
namespace Action {
inline constexpr QStringView getLiveCategories{u"get_live_categories"};
inline constexpr QStringView getVodCategories{u"get_vod_categories"};
inline constexpr QStringView getSeriesCategories{u"get_series_categories"};
inline constexpr QStringView getLiveStreams{u"get_live_streams"};
inline constexpr QStringView getVodStreams{u"get_vod_streams"};
inline constexpr QStringView getSeries{u"get_series"};
inline constexpr QStringView getVodInfo{u"get_vod_info"};
inline constexpr QStringView getSeriesInfo{u"get_series_info"};
} // namespace Action

// Path components of stream addresses that are not stream types.
inline constexpr QStringView seriesPath{u"series"};

// The reply header that carries the entity tag of a live stream list.
inline constexpr QByteArrayView etagHeader{"Etag"};

} // namespace XTC::Wire

namespace XTC::SettingsKey {

// The watch address of the video site that trailer ids are appended to (text).
inline const QString trailerAddressPrefix = QStringLiteral("xtc.trailerAddressPrefix");
inline const QString defaultTrailerAddressPrefix = QStringLiteral("https://www.youtube.com/watch?v=");

} // namespace XTC::SettingsKey
