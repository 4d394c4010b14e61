#include "app/playlists/PlaylistState.h"

void PlaylistState::setPlaylistInRenaming(std::optional<M3U::Playlist> playlist)
{
    if (playlist)
        showPlaylistRenamingAlert_ = true;
    playlistInRenaming_ = std::move(playlist);
}

void PlaylistState::setPlaylistConfirmDeletion(std::optional<M3U::Playlist> playlist)
{
    if (playlist)
        showPlaylistConfirmDeletionAlert_ = true;
    playlistConfirmDeletion_ = std::move(playlist);
}

void PlaylistState::setSubscriptionConfirmDeletion(std::optional<qint64> subscriptionId)
{
    if (subscriptionId)
        showSubscriptionConfirmDeletionAlert_ = true;
    subscriptionConfirmDeletion_ = subscriptionId;
}
