#include "app/vod/STBEpisodeView.h"

#include "app/vod/PosterArtwork.h"
#include "app/vod/SeasonRow.h"
#include "platform/ui/theme/Font.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
constexpr qreal posterSpacing = 8;

QFont labelFont()
{
    return ui::Font::system(SeasonRow::subtitleFontSize);
}

// The label's own line height: the footer's 14 is less than a line of 14-point text.
qreal labelHeight()
{
    return std::max(STBEpisodeView::footerHeight, qreal(QFontMetrics(labelFont()).height()));
}
} // namespace

qreal STBEpisodeView::posterHeight()
{
    return SeasonRow::episodeWidth * 9 / 16;
}

qreal STBEpisodeView::height()
{
    return posterHeight() + posterSpacing + labelHeight();
}

STBEpisodeView::STBEpisodeView(QWidget* parent)
    : ui::CollectionViewCell(parent), artwork_(new PosterArtwork(PosterArtwork::Placeholder::Show, {2, QPointF(0, 1)}, this)),
      label_(new QLabel(this))
{
    connect(artwork_, &PosterArtwork::changed, this, qOverload<>(&QWidget::update));
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(labelFont());
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void STBEpisodeView::configure(const STB::Stream& season, qint64 episodeNumber, std::function<void(qint64)> action)
{
    episodeNumber_ = episodeNumber;
    action_ = std::move(action);
    const QString label = season.episodeLabel(episodeNumber);
    label_->setText(label);
    // Every tile of a season shows the season's own poster.
    artwork_->show(label, season.screenshotUri, (QSizeF(340, 192) * devicePixelRatioF()).toSize());
    update();
}

QString STBEpisodeView::labelText() const
{
    return label_->text();
}

QRectF STBEpisodeView::posterRect() const
{
    return QRectF(0, 0, width(), posterHeight());
}

void STBEpisodeView::resizeEvent(QResizeEvent* event)
{
    ui::CollectionViewCell::resizeEvent(event);
    const int top = int(std::ceil(posterHeight() + posterSpacing));
    label_->setGeometry(2, top, width() - 4, int(std::ceil(labelHeight())));
}

void STBEpisodeView::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        artwork_->paint(p, posterRect(), devicePixelRatioF());
    }
    ui::CollectionViewCell::paintEvent(event);
}

void STBEpisodeView::prepareForReuse()
{
    artwork_->reset();
    action_ = {};
}
