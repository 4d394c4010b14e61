#pragma once

#include "app/stb/STBStream.h"
#include "platform/ui/collection/CollectionViewCell.h"

#include <functional>

class PosterArtwork;
class QLabel;

// One episode in a portal season's row, 170 wide: the season's poster at 16:9 (a click plays),
// then the episode's label ("S02E05", or "EP05" for a season without a number).
class STBEpisodeView : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static constexpr qreal footerHeight = 14;
    static qreal posterHeight();
    // Poster, spacing and label.
    static qreal height();

    explicit STBEpisodeView(QWidget* parent = nullptr);

    // `action` is what a click on the cell does (the row calls it) with the episode's number.
    void configure(const STB::Stream& season, qint64 episodeNumber, std::function<void(qint64)> action);
    void play() const
    {
        if (action_)
            action_(episodeNumber_);
    }
    qint64 episodeNumber() const { return episodeNumber_; }
    const PosterArtwork& artwork() const { return *artwork_; }
    QString labelText() const;
    QRectF posterRect() const;

    void prepareForReuse() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qint64 episodeNumber_ = 0;
    std::function<void(qint64)> action_;
    PosterArtwork* artwork_;
    QLabel* label_;
};
