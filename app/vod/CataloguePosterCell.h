#pragma once

#include "app/vod/PosterArtwork.h"
#include "platform/ui/collection/CollectionViewCell.h"

namespace ui {
class ImageLoader;
}

// One poster of a catalogue grid: the largest 3 : 4 rectangle of the cell, centred, with the
// film placeholder and the entry's name until its picture arrives. It shows no text of its own.
class CataloguePosterCell : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static constexpr qreal aspectRatio = 0.75; // width : height

    explicit CataloguePosterCell(QWidget* parent = nullptr);

    void configure(const QString& name, const std::optional<QString>& imageText, ui::ImageLoader* loader = nullptr);
    const PosterArtwork& artwork() const { return *artwork_; }
    QRectF posterRect() const;
    void prepareForReuse() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PosterArtwork* artwork_;
};
