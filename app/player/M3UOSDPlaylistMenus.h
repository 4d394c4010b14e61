#pragma once

#include "app/player/PlaylistFilters.h"

#include "app/model/M3UChannel.h"
#include "app/model/grouping/M3UCategory.h"
#include "app/storage/database/M3URecent.h"

#include "platform/ui/menu/Menu.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

// The two menus of the channel list's bottom bar, made from values each time they open.
namespace M3UOSDPlaylistMenus {

inline constexpr int recentsShown = 5;

// The newest plays of one playlist among the history, in its order (two absent ids are equal).
QList<M3U::Recent> recentsOfPlaylist(const QList<M3U::Recent>& history, std::optional<qint64> playlistId,
                                     int limit = recentsShown);
// "007 News": the channel's number, then its title.
QString recentTitle(const M3U::Channel& channel);
// Nothing before the history's first delivery; then the "Recents" section, empty when no play of
// this playlist is among the history. Each entry shows its age beside it.
ui::Menu recentsMenu(const std::optional<QList<M3U::Recent>>& history, std::optional<qint64> playlistId,
                     const QDateTime& now, std::function<void(const M3U::Channel&)> choose);

// The "Filter" section: the "Groups" submenu (its items made when it opens: a playlist may have
// thousands of groups) and "Favorites".
ui::Menu filterMenu(QList<M3U::Category> categories, const PlaylistFilters& filters,
                    std::function<void(const PlaylistFilters&)> apply);
// "Name (12)".
QString groupTitle(const M3U::Category& category);
// The bar's icon: filled while a filter is on.
QString filterSymbol(const PlaylistFilters& filters);

} // namespace M3UOSDPlaylistMenus
