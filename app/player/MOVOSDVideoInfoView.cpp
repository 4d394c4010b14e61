#include "app/player/MOVOSDVideoInfoView.h"

#include "app/player/MOVVideoInfoLabel.h"
#include "app/player/PlayerBarParts.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/ForwardToPlayctrlInfo.h"
#include "Orvane/player/MOV.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Pellix/PellixView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

MOVOSDVideoInfoView::MOVOSDVideoInfoView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlaybackInfo& playbackInfo,
                                         orvane::PlayctrlInfo& playctrlInfo, QMargins safeAreaInsets,
                                         ui::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent), playlistInfo_(playlistInfo), playbackInfo_(playbackInfo), playctrlInfo_(playctrlInfo),
      safeAreaInsets_(safeAreaInsets), imageLoader_(imageLoader), labelRow_(new QWidget(this)),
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
    auto* bar = new QVBoxLayout(this);
    bar->setContentsMargins(safeAreaInsets_.left(), 0, safeAreaInsets_.right(), 0);
    // The texts' widths follow the bar's, never the other way round.
    bar->setSizeConstraint(QLayout::SetNoConstraint);
    bar->addStretch();
    bar->addLayout(block);

    for (QWidget* part : {labelRow_, static_cast<QWidget*>(slider_)})
        part->installEventFilter(this);
    connect(playlistInfo_.observed(), &orvane::MOVPlaylistInfoObserved::movChanged, this, &MOVOSDVideoInfoView::syncMov);
    connect(&playbackInfo_, &orvane::PlaybackInfo::videoProgressChanged, slider_, &pellix::PellixView::refresh);
    connect(&playbackInfo_, &orvane::PlaybackInfo::seekableChanged, this, &MOVOSDVideoInfoView::syncVisibility);
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::showPlaylistChanged, this, &MOVOSDVideoInfoView::syncVisibility);
    syncMov();
}

bool MOVOSDVideoInfoView::showsSlider() const { return !slider_->isHidden(); }
bool MOVOSDVideoInfoView::showsLabel() const { return label_ && !labelRow_->isHidden(); }

int MOVOSDVideoInfoView::contentWidth() const
{
    return width() - safeAreaInsets_.left() - safeAreaInsets_.right() - 2 * horizontalPadding;
}

void MOVOSDVideoInfoView::syncMov()
{
    const std::optional<orvane::MOV>& mov = playlistInfo_.observed()->mov;
    if (mov && !label_) {
        label_ = new MOVVideoInfoLabel(*mov, playlistInfo_, playctrlInfo_, imageLoader_, labelRow_);
        static_cast<QHBoxLayout*>(labelRow_->layout())->insertWidget(0, label_);
        label_->installEventFilter(this);
        label_->setAvailableWidth(contentWidth());
    } else if (mov) {
        label_->setMov(*mov);
    } else if (label_) {
        delete label_;
        label_ = nullptr;
    }
    syncVisibility();
}

void MOVOSDVideoInfoView::syncVisibility()
{
    labelRow_->setVisible(label_ && !playctrlInfo_.showPlaylist());
    // While seekability is unknown there is nothing to scrub.
    slider_->setVisible(playbackInfo_.seekable() == true);
    updateMask();
}

void MOVOSDVideoInfoView::updateMask()
{
    PlayerBarParts::maskToShownParts(*this, *labelRow_, label_, *slider_);
}

bool MOVOSDVideoInfoView::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
        updateMask();
    return QWidget::eventFilter(watched, event);
}

void MOVOSDVideoInfoView::resizeEvent(QResizeEvent*)
{
    if (label_)
        label_->setAvailableWidth(contentWidth());
    updateMask();
}
