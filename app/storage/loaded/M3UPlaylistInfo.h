#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "app/model/grouping/M3UCategory.h"
#include "app/storage/database/M3URecent.h"

#include "platform/concurrency/LatestRequest.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace platform::sql {
class DatabasePool;
}

namespace M3U {

class Manager;

// The companion of a loaded playlist for screens that follow it through signals only.
class PlaylistInfoObserved : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::optional<Channel> channel;
    bool channelsUpdated = false; // set after every change of the lists, never reset
signals:
    void channelChanged();
    void channelsUpdatedChanged();
};

// One open playlist as the channel browser and the player share it: the channels of its enabled
// groups (at most channelLimit, by "index"), their categories, its last plays and the current
// channel. Screens load it in the background (one read on a reader, applied on the GUI thread),
// so a long write to the playlist database never freezes the window; the blocking load is kept
// for callers that need the lists at once. The current channel and the update time follow the
// lists in a later turn of the event loop.
class PlaylistInfo : public QObject {
    Q_OBJECT

public:
    using Observed = PlaylistInfoObserved;
    static constexpr int channelLimit = 10000;
    enum class Loading {
        now,          // read on the calling thread before returning
        inBackground, // read on a reader; the lists arrive with channelsChanged
    };

    // Loads at once. The database and the manager default to the process's own.
    explicit PlaylistInfo(Playlist playlist, std::shared_ptr<platform::sql::DatabasePool> database = nullptr,
                          Manager* manager = nullptr, QObject* parent = nullptr);
    PlaylistInfo(Playlist playlist, Loading loading, std::shared_ptr<platform::sql::DatabasePool> database,
                 Manager* manager, QObject* parent = nullptr);
    // A model with these lists instead of a load (what copy() builds).
    PlaylistInfo(Playlist playlist, QList<Channel> channels, QList<Recent> recents,
                 std::shared_ptr<platform::sql::DatabasePool> database = nullptr, Manager* manager = nullptr,
                 QObject* parent = nullptr);
    // Lets go of the lists on the thread pool.
    ~PlaylistInfo() override;
    std::unique_ptr<PlaylistInfo> copy() const;

    const QList<Channel>& channels() const { return channels_; }
    const QList<Category>& categories() const { return categories_; }
    const QList<Recent>& recents() const { return recents_; }
    const std::optional<Channel>& channel() const { return channel_; }
    void setChannel(std::optional<Channel> channel);
    const std::optional<QDateTime>& playlistUpdated() const { return playlistUpdated_; }
    Observed& observed() { return *observed_; }
    const Playlist& playlist() const { return playlist_; }
    // Stores the playlist and loads it again.
    void setPlaylist(Playlist playlist, Loading loading = Loading::now);

    // Reads the channels and the play history; a failed read is logged and changes nothing. Each
    // load supersedes the ones before it: a background load that a newer load overtook is dropped.
    void load(const Playlist& playlist);
    // Resumes once the lists are applied, or dropped.
    QCoro::Task<> loadInBackground(Playlist playlist);
    void apply(QList<Channel> channels, QList<Recent> recents);
    // The last four plays of the playlist, newest first; empty without an id. Throws DatabaseError.
    QList<Recent> fetchRecents(const Playlist& playlist) const;
    // The channel with the latest play date (the first of equals), or none.
    std::optional<Channel> lastPlayedChannel() const;
    static QList<Category> groupCategories(const QList<Channel>& channels) { return M3U::groupCategories(channels); }

    // The manager this playlist's edits and play dates go through.
    Manager& manager() const;

    // Channel edits the screens start and do not wait for; a failure is shown as an alert.
    void toggleFavorite(const Channel& channel);
    void deleteChannel(const Channel& channel);
    // Swaps an edited channel into the lists and reads the play history again.
    QCoro::Task<> replace(Channel old, Channel changed);

signals:
    void channelsChanged();
    void categoriesChanged();
    void recentsChanged();
    void channelChanged();
    void playlistUpdatedChanged();
    void playlistChanged();

private:
    static QCoro::Task<> runEdit(QPointer<PlaylistInfo> self, Channel channel, bool favorite);
    // Swaps in a channel of this playlist that the manager stored after an edit.
    void followEdit(const Channel& saved);
    void followManager();
    void storeLists(QList<Recent> recents, QList<Channel> channels, QList<Category> categories);
    void applyGrouped(QList<Channel> channels, QList<Recent> recents, QList<Category> categories);
    void markChannelsUpdated();

    std::shared_ptr<platform::sql::DatabasePool> database_;
    Manager* manager_;
    Observed* observed_;
    Playlist playlist_;
    QList<Channel> channels_;
    QList<Category> categories_;
    QList<Recent> recents_;
    std::optional<Channel> channel_;
    std::optional<QDateTime> playlistUpdated_;
    platform::concurrency::LatestRequest loads_;
};

} // namespace M3U
