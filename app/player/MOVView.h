#pragma once

#include "Orvane/player/MOV.h"

#include <QPointer>
#include <QWidget>

class MOVPosterView;

// One film of the strip: its picture over its title (two lines at most) and subtitle (one line),
// on the accent colour while it is the current film. A click makes it the current film, also
// when it is already.
class MOVView : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 10;
    static constexpr int spacing = 4;
    static constexpr int textHeight = 60;

    MOVView(orvane::MOVPlaylistInfo& playlistInfo, orvane::MOV mov, QWidget* parent = nullptr);

    const orvane::MOV& mov() const { return mov_; }
    bool isSelected() const;
    MOVPosterView* posterView() const { return poster_; }
    // The title as shown: cut to two lines at this card's width.
    QStringList titleLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<orvane::MOVPlaylistInfo> playlistInfo_;
    orvane::MOV mov_;
    MOVPosterView* poster_;
};
