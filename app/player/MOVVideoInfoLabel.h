#pragma once

#include "Orvane/player/MOV.h"

#include <QWidget>

class QLabel;

namespace orvane {
class MOVPlaylistInfo;
class PlayctrlInfo;
} // namespace orvane
namespace ui {
class ImageLoader;
class RemoteImageView;
} // namespace ui

// The playing film over the video: its artwork in a disc, its title and its subtitle. A click
// opens or closes the film list.
class MOVVideoInfoLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr int artworkSide = 40;

    MOVVideoInfoLabel(orvane::MOV mov, orvane::MOVPlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo,
                      ui::ImageLoader* imageLoader = nullptr, QWidget* parent = nullptr);

    void setMov(orvane::MOV mov);
    const orvane::MOV& mov() const { return mov_; }
    QString titleText() const;
    // Empty without a subtitle; cut with an ellipsis when it does not fit on one line.
    QString shownSubtitle() const;
    bool showsSubtitle() const;
    // False while the gray disc stands in for the artwork (none, loading or failed).
    bool showsArtwork() const;
    // The widest the title may grow before it wraps: the bar's width less the artwork.
    void setAvailableWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    void fitTexts();

    orvane::MOV mov_;
    orvane::MOVPlaylistInfo& playlistInfo_;
    orvane::PlayctrlInfo& playctrlInfo_;
    int availableWidth_ = QWIDGETSIZE_MAX;
    ui::RemoteImageView* artwork_;
    QLabel* title_;
    QLabel* subtitle_;
};
