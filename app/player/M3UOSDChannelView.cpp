#include "app/player/M3UOSDChannelView.h"

#include "app/player/M3UChannelLabel.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/player/PlayerBarParts.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/ForwardToPlayctrlInfo.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Pellix/PellixView.h"

#include "platform/ui/theme/Fade.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

M3UOSDChannelView::M3UOSDChannelView(M3U::PlaylistInfo& playlistInfo, orvane::PlaybackInfo& playbackInfo,
                                     orvane::PlayctrlInfo& playctrlInfo,
                                     std::shared_ptr<platform::sql::DatabasePool> guideDatabase, ui::ImageLoader* imageLoader,
                                     QWidget* parent)
    : QWidget(parent), playlistInfo_(playlistInfo), playbackInfo_(playbackInfo), playctrlInfo_(playctrlInfo),
      guideDatabase_(std::move(guideDatabase)), imageLoader_(imageLoader), labelRow_(new QWidget(this)),
      slider_(new pellix::PellixView({[this] { return playbackInfo_.videoProgress(); },
                                      [this](double fraction) { playbackInfo_.setVideoProgress(fraction); }},
                                     {0.0, 1.0}, orvane::forwardToPlayctrlInfo(playbackInfo, playctrlInfo), this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    slider_->progressColor(QColor(255, 255, 255, 153));

    auto* row = new QHBoxLayout(labelRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    QSizePolicy keepsPlace = labelRow_->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    labelRow_->setSizePolicy(keepsPlace);

    auto* block = new QVBoxLayout;
    block->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    block->addWidget(labelRow_);
    block->addWidget(slider_);
    auto* strip = new QVBoxLayout(this);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch();
    strip->addLayout(block);

    for (QWidget* part : {labelRow_, static_cast<QWidget*>(slider_)})
        part->installEventFilter(this);
    connect(&playlistInfo_.observed(), &M3U::PlaylistInfoObserved::channelChanged, this, &M3UOSDChannelView::syncChannel);
    connect(&playbackInfo_, &orvane::PlaybackInfo::videoProgressChanged, slider_, &pellix::PellixView::refresh);
    connect(&playbackInfo_, &orvane::PlaybackInfo::seekableChanged, this, &M3UOSDChannelView::syncVisibility);
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::showPlaylistChanged, this, &M3UOSDChannelView::syncVisibility);
    syncChannel();
}

bool M3UOSDChannelView::showsSlider() const { return !slider_->isHidden(); }

void M3UOSDChannelView::setOpacity(qreal opacity)
{
    // Whole, the parts paint straight into the page: an effect would send every repaint of the
    // video beneath through it.
    for (QWidget* part : {labelRow_, static_cast<QWidget*>(slider_)})
        ui::Fade::set(part, opacity);
}

void M3UOSDChannelView::syncChannel()
{
    const std::optional<M3U::Channel>& channel = playlistInfo_.observed().channel;
    if (channel && !label_) {
        label_ = new M3UChannelLabel(*channel, playlistInfo_.playlist().title, playctrlInfo_, guideDatabase_, imageLoader_,
                                     labelRow_);
        static_cast<QHBoxLayout*>(labelRow_->layout())->insertWidget(0, label_);
        label_->installEventFilter(this);
        label_->setAvailableWidth(width() - 2 * horizontalPadding);
    } else if (channel) {
        label_->setChannel(*channel, playlistInfo_.playlist().title);
    } else if (label_) {
        delete label_;
        label_ = nullptr;
    }
    syncVisibility();
}

void M3UOSDChannelView::syncVisibility()
{
    labelRow_->setVisible(label_ && !playctrlInfo_.showPlaylist());
    // While seekability is unknown there is nothing to scrub.
    slider_->setVisible(playbackInfo_.seekable() == true);
    updateMask();
}

void M3UOSDChannelView::updateMask()
{
    PlayerBarParts::maskToShownParts(*this, *labelRow_, label_, *slider_);
}

bool M3UOSDChannelView::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
        updateMask();
    return QWidget::eventFilter(watched, event);
}

void M3UOSDChannelView::resizeEvent(QResizeEvent*)
{
    if (label_)
        label_->setAvailableWidth(width() - 2 * horizontalPadding);
    updateMask();
}
