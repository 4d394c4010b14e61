#include "app/player/PlaylistView.h"

#include "app/player/ChannelLogoCache.h"
#include "app/player/M3UChannelView.h"
#include "app/player/PlaylistViewModel.h"

#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/ui/MusicIndicator.h"

#include "platform/ui/menu/MenuView.h"
#include "platform/ui/services/Pasteboard.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Fade.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

PlaylistView::PlaylistView(M3U::PlaylistInfo& playlistInfo, ui::ImageLoader* loader, QWidget* parent)
    : QListView(parent)
    , playlistInfo_(playlistInfo)
    , model_(new PlaylistViewModel(this))
    , logos_(new ChannelLogoCache(QSize(M3UChannelView::logoMaxWidth * 2, M3UChannelView::rowHeight * 2), loader, this))
    , indicator_(new MusicIndicator([this] { return audioState_; }, 5, MusicIndicator::Style::legacy, viewport()))
    , outgoing_(new QLabel(viewport()))
{
    setModel(model_);
    auto* rows = new M3UChannelView(logos_, this);
    rows->numberOpacity = [this](const QModelIndex& index) { return numberOpacity(index); };
    setItemDelegate(rows);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(false);
    // The card's material shows through the list.
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    indicator_->setFixedSize(22, 12);
    indicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    indicator_->hide();
    outgoing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outgoing_->hide();

    connect(logos_, &ChannelLogoCache::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&playlistInfo_, &M3U::PlaylistInfo::categoriesChanged, this, &PlaylistView::reload);
    connect(&playlistInfo_, &M3U::PlaylistInfo::channelChanged, this, [this] {
        const auto& current = playlistInfo_.channel();
        const std::optional<qint64> previous = model_->currentId();
        model_->setCurrentId(current ? current->id : std::nullopt);
        crossFadeTo(previous);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { placeIndicator(); });

    ui::ContextMenu::install(viewport(), [this](const QPoint& pos) { return contextMenu(indexAt(pos).row()); });

    const auto& current = playlistInfo_.channel();
    model_->setCurrentId(current ? current->id : std::nullopt);
    reload();
}

void PlaylistView::setFilters(const PlaylistFilters& filters)
{
    if (filters == filters_)
        return;
    filters_ = filters;
    reload();
}

void PlaylistView::setSearchText(const QString& text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    reload();
}

void PlaylistView::reload()
{
    model_->setContent(playlistInfo_.categories(), filters_, searchText_);
}

void PlaylistView::scrollToChannel(std::optional<qint64> channelId, bool animated)
{
    if (!channelId)
        return;
    const int row = model_->row(channelId);
    if (row < 0)
        return;
    executeDelayedItemsLayout();
    const QModelIndex target = model_->index(row);
    if (!animated || !ui::Animation::enabled()) {
        scrollTo(target, QAbstractItemView::PositionAtCenter);
        return;
    }
    const QRect rect = visualRect(target);
    const int goal = std::clamp(verticalScrollBar()->value() + rect.center().y() - viewport()->height() / 2,
                                verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    ui::Animation::animate(verticalScrollBar(), "value", goal);
}

std::optional<ui::Menu> PlaylistView::contextMenu(int row) const
{
    const M3U::Channel* found = model_->channel(row);
    if (!found)
        return std::nullopt;
    const M3U::Channel channel = *found;
    QPointer<M3U::PlaylistInfo> info(&playlistInfo_);
    ui::MenuAction copy{.title = tr("Copy"), .image = QStringLiteral("document.on.document")};
    copy.handler = [links = channel.urlString] { ui::Pasteboard::copy(links); };
    const bool favorite = channel.pIndex >= 1;
    ui::MenuAction toggle{.title = favorite ? tr("Undo Favorite") : tr("Favorite"),
                          .image = favorite ? QStringLiteral("star.slash") : QStringLiteral("star")};
    toggle.handler = [info, channel] {
        if (info)
            info->toggleFavorite(channel);
    };
    ui::Menu group{.displayInline = true};
    group.children << ui::MenuElement(std::move(copy)) << ui::MenuElement(std::move(toggle));
    ui::Menu menu;
    menu.children << ui::MenuElement(std::move(group));
    return menu;
}

void PlaylistView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (const M3U::Channel* channel = model_->channel(indexAt(event->position().toPoint()).row()))
        playlistInfo_.setChannel(*channel);
}

void PlaylistView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    placeIndicator();
}

void PlaylistView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    outgoing_->move(outgoing_->pos() + QPoint(dx, dy));
    placeIndicator();
}

void PlaylistView::doItemsLayout()
{
    QListView::doItemsLayout();
    placeIndicator();
}

void PlaylistView::placeIndicator()
{
    const int row = model_->currentRow();
    const QRect rect = row >= 0 ? visualRect(model_->index(row)) : QRect();
    if (!rect.isValid() || !viewport()->rect().intersects(rect)) {
        indicator_->hide();
        return;
    }
    const QRect number = M3UChannelView::numberRect(rect);
    indicator_->move(number.center().x() - indicator_->width() / 2 + 1, number.center().y() - indicator_->height() / 2 + 1);
    indicator_->show();
}

void PlaylistView::crossFadeTo(std::optional<qint64> previousId)
{
    const bool changed = previousId != model_->currentId();
    // The old bars as they stood, to fade out there.
    if (changed && indicator_->isVisible()) {
        auto* picture = static_cast<QLabel*>(outgoing_);
        picture->setPixmap(indicator_->grab());
        picture->setGeometry(indicator_->geometry());
        picture->show();
        picture->raise();
    }
    placeIndicator();
    if (!changed) {
        setCrossFade(1);
        return;
    }
    previousId_ = previousId;
    setCrossFade(0);
    ui::Animation::animate(this, "crossFade", 1.0, ui::Animation::springSettleMs, ui::Animation::Curve::CriticalSpring);
}

void PlaylistView::setCrossFade(qreal progress)
{
    crossFade_ = progress;
    ui::Fade::set(indicator_, progress);
    ui::Fade::set(outgoing_, 1 - progress);
    if (progress >= 1) {
        outgoing_->hide();
        previousId_.reset();
    }
    viewport()->update();
}

qreal PlaylistView::numberOpacity(const QModelIndex& index) const
{
    if (index.data(PlaylistViewModel::IsCurrentRole).toBool())
        return 1 - crossFade_;
    if (previousId_ && index.row() == model_->row(previousId_))
        return crossFade_;
    return 1;
}

void PlaylistView::setAudioState(MusicIndicator::AudioState state)
{
    if (audioState_ == state)
        return;
    audioState_ = state;
    indicator_->stateChanged();
}
