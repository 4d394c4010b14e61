#include "app/vod/CataloguePosterCell.h"

#include <QPainter>

CataloguePosterCell::CataloguePosterCell(QWidget* parent)
    : ui::CollectionViewCell(parent), artwork_(new PosterArtwork(PosterArtwork::Placeholder::Film, {3, QPointF(0, 1.5)}, this))
{
    setCursor(Qt::PointingHandCursor);
    connect(artwork_, &PosterArtwork::changed, this, qOverload<>(&QWidget::update));
}

void CataloguePosterCell::configure(const QString& name, const std::optional<QString>& imageText, ui::ImageLoader* loader)
{
    // Twice the usual poster, so it stays sharp when the grid widens.
    const QSize pixels = (QSizeF(240, 320) * devicePixelRatioF()).toSize();
    artwork_->show(name, imageText, pixels, loader);
    update();
}

QRectF CataloguePosterCell::posterRect() const
{
    QSizeF poster(width(), width() / aspectRatio);
    if (poster.height() > height())
        poster = QSizeF(height() * aspectRatio, height());
    return QRectF(QPointF((width() - poster.width()) / 2, (height() - poster.height()) / 2), poster);
}

void CataloguePosterCell::prepareForReuse()
{
    artwork_->reset();
}

void CataloguePosterCell::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        artwork_->paint(p, posterRect(), devicePixelRatioF());
    }
    ui::CollectionViewCell::paintEvent(event); // the selection and focus marks
}
