#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/storage/subscriptions/Subscription.h"

#include "platform/ui/menu/Menu.h"

#include <QPointer>

#include <functional>
#include <optional>

class PlaylistsModel;
class QWidget;

// What a playlist tile does: opening its playlist (asking first when it is very large), and the
// items of its menu (information, export, update, edit, rename, removal). Sheets and alerts are
// presented from the controller that holds `host`.
class PlaylistTileActions {
public:
    using Action = std::function<void(const M3U::Playlist&)>;

    PlaylistTileActions(PlaylistsModel& model, QWidget* host);
    void setAction(Action action) { action_ = std::move(action); }

    static constexpr int largeChannelCount = 10000;
    static constexpr int largeEnabledGroupCount = 50;
    // More channels than the limit and more enabled groups than the limit.
    static bool needsSizeWarning(const M3U::Playlist& playlist);

    // Opens at once, or first asks through the "Warning" alert.
    void openCheckingSize(const M3U::Playlist& playlist, const std::optional<Subscription>& subscription);
    // Makes the playlist the default one (clearing the browser's filters only for another
    // playlist), then hands it to the action a turn later.
    void open(const M3U::Playlist& playlist);

    ui::Menu menu(const M3U::Playlist& playlist, const std::optional<Subscription>& subscription);
    // Ignored while a playlist with the same id updates. A soft update that succeeds sets the
    // clock to a second from now, so the tile reads "Just Now" at once; a failure alerts its text.
    void softUpdate(const M3U::Playlist& playlist);
    void forceUpdate(const M3U::Playlist& playlist);

private:
    void update(const M3U::Playlist& playlist, bool force);

    PlaylistsModel& model_;
    QPointer<QWidget> host_;
    Action action_;
};
