#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/playlists/SourceTileCell.h"

#include <QDateTime>

// The tile of a stored playlist: its title, channel count, last update told against the list's
// clock, and whether it is shared; a spinner instead of the cloud while an equal record updates.
// Its button shows a checkmark on the default playlist's tile and opens the playlist's menu.
class PlaylistGridItem : public SourceTileCell {
    Q_OBJECT
public:
    struct Value {
        M3U::Playlist playlist;
        QDateTime currentDate;
        bool isDefault = false;
        bool isUpdating = false;
        bool dark = false;
    };

    explicit PlaylistGridItem(QWidget* parent = nullptr);
    void configure(const Value& value);
    const M3U::Playlist& playlist() const { return playlist_; }

    // The card's colour: the playlist's own (its low 24 bits), the system blue for 0; at 40 % in
    // dark appearance.
    static QColor tileColor(qint64 color, bool dark);
    static QString channelsText(int count);

private:
    M3U::Playlist playlist_;
};
