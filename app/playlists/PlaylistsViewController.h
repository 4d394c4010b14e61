#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/playlists/PlaylistsServices.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/menu/Menu.h"

#include <QList>

#include <optional>

class PlaylistsView;

// The bottom of the first navigation stack: hosts the list of sources, keeps the bar's title and
// "+" menu in step with the stored playlists (shown only while one is stored), presents the add
// forms, and opens a playlist by pushing its home screen.
class PlaylistsViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit PlaylistsViewController(PlaylistsServices services, QWidget* parent = nullptr);

    PlaylistsView* playlistsView() const { return view_; }
    // The "+" menu: two inline groups, the playlist forms and the portal forms.
    ui::Menu addMenu();
    void openPlaylist(const M3U::Playlist& playlist);

protected:
    void viewDidLoad() override;

private:
    void setupContent();
    void updateNavigationItem(const std::optional<QList<M3U::Playlist>>& playlists);

    PlaylistsServices services_;
    PlaylistsView* view_ = nullptr;
};
