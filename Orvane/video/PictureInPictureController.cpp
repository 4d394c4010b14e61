#include "Orvane/video/PictureInPictureController.h"

#include "Orvane/video/VideoFrameView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace orvane {

PictureInPictureController::PictureInPictureController(const std::function<VideoFrameView*(QWidget* parent)>& makeSurface,
                                                       PictureInPicturePlaybackDelegate* delegate, QObject* parent)
    : QObject(parent), delegate_(delegate)
{
    window_ = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->setWindowTitle(QObject::tr("Picture in Picture"));
    window_->resize(384, 216);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    surface_ = makeSurface(window_);
    surfaceWidget_ = surface_->widget();
    surfaceWidget_->installEventFilter(this);
    layout->addWidget(surfaceWidget_, 1);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(4, 2, 4, 2);
    back_ = new QPushButton(QStringLiteral("\u23EA"), window_);
    playPause_ = new QPushButton(window_);
    forward_ = new QPushButton(QStringLiteral("\u23E9"), window_);
    auto* close = new QPushButton(QStringLiteral("\u2715"), window_);
    back_->setToolTip(tr("Back 10 seconds"));
    forward_->setToolTip(tr("Forward 10 seconds"));
    close->setToolTip(tr("Close picture in picture"));
    for (QPushButton* b : {back_, playPause_, forward_, close}) {
        b->setFlat(true);
        controls->addWidget(b);
    }
    controls->insertStretch(3);
    layout->addLayout(controls);

    connect(playPause_, &QPushButton::clicked, this, [this] {
        delegate_->pictureInPictureSetPlaying(delegate_->pictureInPictureIsPlaybackPaused());
        refreshControls();
    });
    connect(back_, &QPushButton::clicked, this, [this] { delegate_->pictureInPictureSkipByInterval(-10, [] {}); });
    connect(forward_, &QPushButton::clicked, this, [this] { delegate_->pictureInPictureSkipByInterval(10, [] {}); });
    connect(close, &QPushButton::clicked, this, &PictureInPictureController::stopPictureInPicture);
}

PictureInPictureController::~PictureInPictureController() { delete window_; }

QWidget* PictureInPictureController::window() const { return window_; }

bool PictureInPictureController::isPictureInPictureActive() const { return window_ && window_->isVisible(); }

void PictureInPictureController::refreshControls()
{
    const bool live = std::isinf(delegate_->pictureInPictureTimeRangeForPlayback().duration);
    back_->setVisible(!live);
    forward_->setVisible(!live);
    playPause_->setText(delegate_->pictureInPictureIsPlaybackPaused() ? QStringLiteral("\u25B6") : QStringLiteral("\u23F8"));
}

void PictureInPictureController::startPictureInPicture()
{
    if (!window_ || window_->isVisible())
        return;
    refreshControls();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window_->move(area.right() - window_->width() - 24, area.bottom() - window_->height() - 24);
    }
    window_->show();
    delegate_->pictureInPictureDidTransitionToRenderSize(surfaceWidget_->size());
    emit activeChanged(true);
}

void PictureInPictureController::stopPictureInPicture()
{
    if (!window_ || !window_->isVisible())
        return;
    window_->hide();
    emit activeChanged(false);
}

// The frameless window moves by dragging its picture.
bool PictureInPictureController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == surfaceWidget_ && window_) {
        if (event->type() == QEvent::MouseButtonPress) {
            dragOffset_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
            window_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
        } else if (event->type() == QEvent::Resize) {
            delegate_->pictureInPictureDidTransitionToRenderSize(surfaceWidget_->size());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane
