#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/storage/manager/M3UPlaylistEdits.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QColor>

class PaletteView;

// The edit form of a stored source: its colour, picked from the preset palette. "Done" stores
// it in the playlist row and the source's record and closes the form; a failed save says so and
// keeps the form open. "Cancel" (or Esc) changes nothing.
class PlaylistEditView : public ui::NavigationController {
    Q_OBJECT
public:
    PlaylistEditView(M3U::Playlist playlist, M3U::PlaylistEdits edits, QWidget* parent = nullptr);

    QColor selectedColor() const { return selectedColor_; }
    void setSelectedColor(const QColor& color);
    PaletteView* palette() const { return palette_; }
    // What "Done" does; the form closes when the colour is stored.
    void done();

signals:
    void saveFinished(bool stored);

private:
    M3U::Playlist playlist_;
    M3U::PlaylistEdits edits_;
    QColor selectedColor_;
    PaletteView* palette_;
    bool saving_ = false;
};
