#pragma once

#include "app/model/M3UPlaylist.h"

#include <QString>

#include <optional>

// Which sheet or alert the list of sources shows, and for which source. Tiles and menus write it;
// giving a rename or deletion its subject also raises that alert's flag in the same write (none
// leaves the flag alone). A subscription record is held by its id, so an action on a record
// deleted meanwhile finds nothing.
class PlaylistState {
public:
    const std::optional<M3U::Playlist>& playlistInEditing() const { return playlistInEditing_; }
    void setPlaylistInEditing(std::optional<M3U::Playlist> playlist) { playlistInEditing_ = std::move(playlist); }
    const std::optional<M3U::Playlist>& playlistToExport() const { return playlistToExport_; }
    void setPlaylistToExport(std::optional<M3U::Playlist> playlist) { playlistToExport_ = std::move(playlist); }

    bool showPlaylistRenamingAlert() const { return showPlaylistRenamingAlert_; }
    void setShowPlaylistRenamingAlert(bool show) { showPlaylistRenamingAlert_ = show; }
    const std::optional<M3U::Playlist>& playlistInRenaming() const { return playlistInRenaming_; }
    void setPlaylistInRenaming(std::optional<M3U::Playlist> playlist);
    // What was typed last in the rename alert; kept for the next one.
    const QString& playlistNewName() const { return playlistNewName_; }
    void setPlaylistNewName(QString name) { playlistNewName_ = std::move(name); }

    bool showPlaylistConfirmDeletionAlert() const { return showPlaylistConfirmDeletionAlert_; }
    void setShowPlaylistConfirmDeletionAlert(bool show) { showPlaylistConfirmDeletionAlert_ = show; }
    const std::optional<M3U::Playlist>& playlistConfirmDeletion() const { return playlistConfirmDeletion_; }
    void setPlaylistConfirmDeletion(std::optional<M3U::Playlist> playlist);

    bool showSubscriptionConfirmDeletionAlert() const { return showSubscriptionConfirmDeletionAlert_; }
    void setShowSubscriptionConfirmDeletionAlert(bool show) { showSubscriptionConfirmDeletionAlert_ = show; }
    const std::optional<qint64>& subscriptionConfirmDeletion() const { return subscriptionConfirmDeletion_; }
    void setSubscriptionConfirmDeletion(std::optional<qint64> subscriptionId);

    friend bool operator==(const PlaylistState&, const PlaylistState&) = default;

private:
    std::optional<M3U::Playlist> playlistInEditing_;
    std::optional<M3U::Playlist> playlistToExport_;
    bool showPlaylistRenamingAlert_ = false;
    std::optional<M3U::Playlist> playlistInRenaming_;
    QString playlistNewName_;
    bool showPlaylistConfirmDeletionAlert_ = false;
    std::optional<M3U::Playlist> playlistConfirmDeletion_;
    bool showSubscriptionConfirmDeletionAlert_ = false;
    std::optional<qint64> subscriptionConfirmDeletion_;
};
