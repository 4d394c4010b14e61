#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/guidescreens/GuideScreenServices.h"
#include "app/guide/records/EPGTVG.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class M3UIndexingStore;
struct BrowserServices;
namespace M3U {
class PlaylistInfo;
}
namespace ui {
class ViewController;
}

// The screens of other areas that the channel browser opens or hosts, each behind one function,
// so the browser names each neighbour in one place. Until a neighbour's own screen exists, a
// plain placeholder of the same role stands in.
namespace BrowserNeighbours {

// The name under which the companion application on a television announces itself.
inline const QString companionServiceName = QStringLiteral("qaro");

// The channel player, playing the playlist's current channel.
ui::ViewController* makeChannelPlayer(M3U::PlaylistInfo& playlistInfo, M3UIndexingStore* store, const BrowserServices& services);

// The card of one guide source in the guide row (numbered from 1), filling its cell: a click opens
// the source's guide; the row's own menu serves a right click.
QWidget* makeGuideCard(std::optional<int> index, const QUrl& tvgURL, const M3U::Playlist& playlist,
                       const QList<M3U::Channel>& channels, const GuideScreenServices& services);
// Every channel and programme of one guide source, to be presented as a sheet.
ui::ViewController* makeGuideScreen(const QUrl& tvgURL, const GuideScreenServices& services);
// The information sheet of one guide source of the playlist.
ui::ViewController* makeGuideInfo(const EPG::TVG& tvg, const M3U::Playlist& playlist, const GuideScreenServices& services);
// The full programme list of one guide channel, not interactive.
QWidget* makeProgramsList(const EPG::Channel& channel, const GuideScreenServices& services);

// The films ("Movies") or series ("TV Series") of a portal playlist; none when the playlist
// names no complete account.
enum class FilmKind { movies, series };
ui::ViewController* makeFilms(const M3U::Playlist& playlist, FilmKind kind);

// The settings screen and the empty state of the list of sources (areas above the browser: the
// composition root hands the real ones over through BrowserServices).
ui::ViewController* makeSettings();
QWidget* makeEmptyState();

} // namespace BrowserNeighbours
