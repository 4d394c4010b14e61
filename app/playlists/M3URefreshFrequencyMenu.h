#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/model/M3URefreshFrequency.h"
#include "app/storage/manager/M3UPlaylistEdits.h"
#include "platform/ui/menu/Menu.h"

#include "app/ui/CapsuleButton.h"

// The "Update Frequency" value of a playlist's information sheet: a capsule that opens the four
// frequencies, the current one checked. Choosing one stores it in the playlist's own
// configuration, also when it is the checked one; a failed save alerts with its description.
class M3URefreshFrequencyMenu : public CapsuleButton {
    Q_OBJECT
public:
    M3URefreshFrequencyMenu(M3U::Playlist playlist, M3U::RefreshFrequency current, M3U::PlaylistEdits edits,
                            QWidget* parent = nullptr);

    M3U::RefreshFrequency current() const { return current_; }
    ui::Menu menu();
    void choose(M3U::RefreshFrequency frequency);

signals:
    void saveFinished(bool stored);

private:
    M3U::Playlist playlist_;
    M3U::RefreshFrequency current_;
    M3U::PlaylistEdits edits_;
};
