#include "app/player/MOVVideoInfoLabel.h"
#include "app/player/PlayerBarParts.h"

#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/theme/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QLabel* whiteText(const QFont& font, bool wraps, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setWordWrap(wraps);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

QImage grayDisc()
{
    const int side = MOVVideoInfoLabel::artworkSide * 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128, 128));
    painter.drawEllipse(image.rect());
    return image;
}
} // namespace

MOVVideoInfoLabel::MOVVideoInfoLabel(orvane::MOV mov, orvane::MOVPlaylistInfo& playlistInfo,
                                     orvane::PlayctrlInfo& playctrlInfo, ui::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent), mov_(std::move(mov)), playlistInfo_(playlistInfo), playctrlInfo_(playctrlInfo),
      artwork_(new ui::RemoteImageView(this, imageLoader)),
      title_(whiteText(ui::Font::system(15, QFont::Medium), true, this)),
      subtitle_(whiteText(ui::Font::system(14), false, this))
{
    setCursor(Qt::PointingHandCursor);
    artwork_->setFixedSize(artworkSide, artworkSide);
    artwork_->setContentMode(ui::RemoteImageView::ContentMode::AspectFill);
    artwork_->setCornerRadius(artworkSide / 2.0);
    artwork_->setPlaceholder(grayDisc());
    artwork_->setAnimates(true);
    artwork_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QLabel* text : {title_, subtitle_})
        text->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(title_);
    column->addWidget(subtitle_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(artwork_, 0, Qt::AlignBottom);
    row->addLayout(column);
    connect(artwork_, &ui::RemoteImageView::loaded, this, qOverload<>(&QWidget::update));
    refresh();
}

void MOVVideoInfoLabel::setMov(orvane::MOV mov)
{
    mov_ = std::move(mov);
    refresh();
}

QString MOVVideoInfoLabel::titleText() const { return title_->text(); }
QString MOVVideoInfoLabel::shownSubtitle() const { return subtitle_->isHidden() ? QString() : subtitle_->text(); }
bool MOVVideoInfoLabel::showsSubtitle() const { return !subtitle_->isHidden(); }
bool MOVVideoInfoLabel::showsArtwork() const { return artwork_->hasImage(); }

void MOVVideoInfoLabel::refresh()
{
    title_->setText(mov_.title);
    subtitle_->setVisible(mov_.subtitle.has_value());
    // Without an address the loader is never asked, so the disc stays.
    artwork_->setUrl(mov_.artworkURL.value_or(QUrl()));
    fitTexts();
    update();
}

void MOVVideoInfoLabel::setAvailableWidth(int width)
{
    availableWidth_ = width;
    setMaximumWidth(std::max(width, 0));
    fitTexts();
}

// A wrapping label would take the narrowest width a layout offers it: the title asks for its
// one-line width and wraps only beyond what the bar has; the subtitle never wraps, it is cut.
void MOVVideoInfoLabel::fitTexts()
{
    const int room = std::max(0, availableWidth_ - artworkSide - layout()->spacing());
    const int titleWidth = title_->fontMetrics().horizontalAdvance(mov_.title) + 2;
    title_->setMinimumWidth(std::min(titleWidth, room));
    if (!mov_.subtitle)
        return;
    const QFontMetrics metrics = subtitle_->fontMetrics();
    const QString cut = metrics.elidedText(*mov_.subtitle, Qt::ElideRight, room);
    subtitle_->setText(cut);
    subtitle_->setMinimumWidth(std::min(metrics.horizontalAdvance(cut) + 2, room));
    subtitle_->setMaximumWidth(std::max(room, 1));
}

void MOVVideoInfoLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void MOVVideoInfoLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PlayerBarParts::paintArtworkDisc(painter, artwork_->geometry());
}

void MOVVideoInfoLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void MOVVideoInfoLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    playctrlInfo_.setShowPlaylist(!playctrlInfo_.showPlaylist());
    ui::Haptic::impact(ui::Haptic::Style::Light);
}
