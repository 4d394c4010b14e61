#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class MOVView;
class QScrollArea;

namespace orvane {
class MOVPlaylistInfo;
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane

// The film strip of the film player: a 240-high panel on the bottom edge with a card per film of
// the playlist, which slides up while `showPlaylist` is on and away below the edge when it is off.
// While it shows, a click above it closes it and reaches nothing below; hidden, it takes no clicks.
class MOVOSDPlaylistView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelHeight = 240;

    MOVOSDPlaylistView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlaybackInfo* playbackInfo,
                       orvane::PlayctrlInfo* playctrlInfo, QWidget* parent = nullptr);

    const QList<MOVView*>& cards() const { return cards_; }
    // The panel itself (its place shows whether it is up).
    QWidget* panel() const { return panel_; }
    QWidget* tapArea() const { return tapArea_; }
    QScrollArea* strip() const { return strip_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(bool animated);

    QPointer<orvane::PlayctrlInfo> playctrlInfo_;
    QWidget* stack_;
    QWidget* tapArea_;
    QWidget* panel_;
    QScrollArea* strip_;
    // Kept, not looked up: its class has no meta-object of its own, so a lookup by type would
    // take any child widget for it.
    QWidget* shadow_ = nullptr;
    QList<MOVView*> cards_;
};
