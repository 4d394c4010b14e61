/*
 * Watches the stored playlists and starts a guide update for those whose id was missing from the
 * previous list. Each new query result is compared with the remembered ids, which it then
 * replaces, and the addresses found go to the same updating loop that the activation uses.
 */
#include "app/shell/NewPlaylistGuides.h"

#include "app/guide/refresh/EPGManager.h"
#include "app/shell/GuideActivationRefresh.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"

namespace shell {

NewPlaylistGuides::NewPlaylistGuides(EPGManager& guides, std::shared_ptr<platform::sql::DatabasePool> playlists, QObject* parent)
    : QObject(parent), guides_(guides), playlists_(M3UPlaylistRequest{}, std::move(playlists), this)
{
    connect(&playlists_, &QueryCore::valueChanged, this, &NewPlaylistGuides::playlistsChanged);
    playlists_.update();
}

void NewPlaylistGuides::playlistsChanged()
{
    const auto& playlists = playlists_.wrappedValue();
    if (!playlists)
        return;
    QSet<qint64> ids;
    QList<QUrl> tvgURLs;
    for (const M3U::Playlist& playlist : *playlists) {
        if (!playlist.id)
            continue;
        ids.insert(*playlist.id);
        // With known ids 1 and 2, a list of 1, 2 and 3 collects only the addresses of 3, each
        // once.
        if (known_ && !known_->contains(*playlist.id))
            for (const QUrl& url : playlist.tvgURLs())
                if (!tvgURLs.contains(url))
                    tvgURLs.append(url);
    }
    // Replaced before the guides setting is checked, so a playlist added while guides are off is
    // not new once they are on.
    known_ = std::move(ids);
    using namespace platform::settings;
    if (tvgURLs.isEmpty() || !AppDefaults<bool>::valueForKey(keys::epgEnabled, defaults::epgEnabled))
        return;
    EPGManager* guides = &guides_;
    platform::ErrorHandle::perform(std::nullopt, platform::ErrorPolicy::debug(),
                                   std::function<QCoro::Task<>()>([guides, tvgURLs] { return updateGuideSources(*guides, tvgURLs); }), {});
}

} // namespace shell
