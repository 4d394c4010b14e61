#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/storage/subscriptions/Subscription.h"

#include <optional>

class PlaylistsModel;
namespace ui {
class ViewController;
}

// The sheets and alerts of the actions on one source, presented over `from`. Each returns the
// presented controller, which the presentation deletes once it is dismissed, or nothing when
// something is presented there already. The alerts read their subject from the model's state.
struct SourceActionSheets {
    static ui::ViewController* presentPlaylistInfo(PlaylistsModel& model, const M3U::Playlist& playlist,
                                                   const std::optional<Subscription>& subscription, ui::ViewController* from);
    static ui::ViewController* presentGroupsChooser(PlaylistsModel& model, const M3U::Playlist& playlist, ui::ViewController* from);
    static ui::ViewController* presentPlaylistEdit(PlaylistsModel& model, const M3U::Playlist& playlist, ui::ViewController* from);
    static ui::ViewController* presentPlaylistExport(PlaylistsModel& model, const M3U::Playlist& playlist, ui::ViewController* from);
    static ui::ViewController* presentRenameAlert(PlaylistsModel& model, ui::ViewController* from);
    static ui::ViewController* presentPlaylistDeletionAlert(PlaylistsModel& model, ui::ViewController* from);
    static ui::ViewController* presentSubscriptionDeletionAlert(PlaylistsModel& model, ui::ViewController* from);
};
