/*
 * Provides the parts a channel collection is put together from: a cell that hosts a grid item, a
 * section header with its title on the left and a count on the right, and a band that fades out
 * upwards. The cell keeps its grid item from one channel to the next, and the header lays itself
 * out again when its texts change.
 */
#include "app/browser/M3UPlaylistCells.h"

#include "app/browser/M3UChannelGridItem.h"
#include "app/indexing/M3UIndexingStore.h"

#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

void M3UChannelCell::configure(const M3U::Channel& channel, const M3U::Playlist& playlist, M3UIndexingStore* store,
                               ui::ImageLoader* loader)
{
    M3UChannelGridItem* item = tile();
    // The grid item gets its store and loader when it is constructed, so another store needs a new
    // item; otherwise the present one is just configured again.
    if (!item || store_ != store) {
        item = new M3UChannelGridItem(store, nullptr, loader);
        setContent(item);
        store_ = store;
    }
    item->configure(channel, playlist);
}

M3UChannelGridItem* M3UChannelCell::tile() const
{
    return qobject_cast<M3UChannelGridItem*>(content());
}

M3UStickyHeaderView::M3UStickyHeaderView(QWidget* parent)
    : ui::CollectionReusableView(parent), titleLabel_(new QLabel(this)), subtitleLabel_(new QLabel(this))
{
    for (QLabel* label : {titleLabel_, subtitleLabel_}) {
        label->setTextFormat(Qt::PlainText); // group names come from the playlist
        label->setFont(ui::Font::system(16, QFont::Medium));
        ui::setThemedRole(label, QPalette::WindowText, &ui::Palette::secondaryLabel);
    }
    subtitleLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void M3UStickyHeaderView::setTexts(const QString& title, const QString& subtitle)
{
    titleLabel_->setText(title);
    subtitleLabel_->setText(subtitle);
    // The count's width follows its text, so new texts need a new layout at an unchanged size. The
    // handler ignores its event, which makes null acceptable.
    resizeEvent(nullptr);
}

void M3UStickyHeaderView::resizeEvent(QResizeEvent*)
{
    constexpr int side = 10;
    constexpr int bottom = 8;
    const int lineHeight = titleLabel_->sizeHint().height();
    const int countWidth = subtitleLabel_->sizeHint().width();
    subtitleLabel_->setGeometry(width() - side - countWidth, (height() - lineHeight) / 2, countWidth, lineHeight);
    // At a width of 300 and a count 40 wide, the title spans 10 to 240 and the count starts at
    // 250. A very narrow header gives the title zero width, not a negative one.
    titleLabel_->setGeometry(side, height() - bottom - lineHeight, std::max(0, width() - 3 * side - countWidth), lineHeight);
}

void DecorationView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor edge(128, 128, 128);
    edge.setAlphaF(0.1);
    const QRectF band(0, height() - bandHeight, width(), bandHeight);
    QLinearGradient gradient(band.bottomLeft(), band.topLeft());
    gradient.setColorAt(0, edge);
    gradient.setColorAt(1, Qt::transparent);
    painter.fillRect(band, gradient);
}
