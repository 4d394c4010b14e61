/*
 * Clears expired programmes out of the guides, then updates the guide sources of one playlist,
 * strictly in that order and one source at a time. The activation path reads the playlist through
 * the database pool and passes its guide addresses to an updating loop that other callers can also
 * start directly with a list of their own. An exception from the awaited work goes no further than
 * these coroutines: it ends in the log or in an early return.
 */
#include "app/shell/GuideActivationRefresh.h"

#include "app/guide/refresh/EPGManager.h"
#include "app/storage/database/M3UDatabase.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/errors/Logger.h"
#include "platform/net/RedactedText.h"
#include "platform/sql/DatabasePool.h"

namespace shell {

namespace {
const platform::Logger& log()
{
    static const platform::Logger logger(QStringLiteral("activation"));
    return logger;
}
} // namespace

QCoro::Task<> refreshGuidesOnActivation(EPGManager& guides, std::shared_ptr<platform::sql::DatabasePool> playlists,
                                        std::optional<QUrl> defaultPlaylist, bool guidesEnabled)
{
    if (!guidesEnabled)
        co_return;
    bool expiredDeleted = true;
    try {
        QCoro::Task<> deleting = guides.deleteExpired();
        co_await deleting;
    } catch (...) {
        expiredDeleted = false;
        log().error(QStringLiteral("Deleting expired programmes failed: ") + platform::ErrorHandle::describe(std::current_exception()));
    }
    // A failed deletion ends the refresh here, before a source is updated.
    if (!expiredDeleted || !defaultPlaylist || !playlists)
        co_return;

    const QUrl url = *defaultPlaylist;
    std::optional<M3U::Playlist> playlist;
    try {
        QCoro::Task<std::optional<M3U::Playlist>> reading =
            playlists->asyncRead([url](platform::sql::Database& db) { return M3UDatabase::playlist(db, url); });
        playlist = co_await reading;
    } catch (...) {
        // A read that throws is treated like a playlist that is not stored: both leave by the
        // check below, without a log line.
        playlist.reset();
    }
    if (!playlist)
        co_return;

    QCoro::Task<> updating = updateGuideSources(guides, playlist->tvgURLs());
    co_await updating;
}

QCoro::Task<> updateGuideSources(EPGManager& guides, QList<QUrl> tvgURLs)
{
    for (const QUrl& tvgURL : tvgURLs) {
        bool failed = false;
        try {
            QCoro::Task<> updating = guides.update(tvgURL, false);
            co_await updating;
        } catch (...) {
            failed = true;
        }
        if (failed)
            log().error(QStringLiteral("Updating the guide %1 failed").arg(platform::net::redactedUrl(tvgURL)));
    }
}

} // namespace shell
