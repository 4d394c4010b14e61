#pragma once

#include "app/model/M3UPlaylist.h"

#include <QDateTime>
#include <QWidget>

class ParallaxEffect;

// The header of a playlist's information sheet: a small tilting card in the playlist's colour
// with its title, channel count and how long ago it was updated.
class M3UPlaylistCard : public QWidget {
    Q_OBJECT
public:
    explicit M3UPlaylistCard(M3U::Playlist playlist, QWidget* parent = nullptr);

    static constexpr QSize cardSize{200, 120};
    // Clear room round the card for its tilt, which brings one edge nearer the viewer and so a
    // point or two past the card's own rectangle.
    static constexpr int tiltMargin = 4;
    // Where the card stands, inside the room for its tilt.
    QRect cardRect() const { return rect().adjusted(tiltMargin, tiltMargin, -tiltMargin, -tiltMargin); }
    // The card colour: blue for none, else the low 24 bits, at 40 % in the dark appearance.
    static QColor fill(qint64 color, bool dark);
    QString channelsText() const;
    QString updatedText(const QDateTime& now) const;

    QSize sizeHint() const override { return cardSize.grownBy({tiltMargin, tiltMargin, tiltMargin, tiltMargin}); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    M3U::Playlist playlist_;
    ParallaxEffect* background_;
    ParallaxEffect* content_;
};
