#include "Orvane/video/GesturesCoordinator.h"

#include "Orvane/player/AdjustHelper.h"
#include "Orvane/player/MPVPlayer.h"

#include <QMouseEvent>
#include <QWidget>

namespace orvane {

GesturesCoordinator::GesturesCoordinator(MPVPlayer* player, QWidget* view, QObject* parent)
    : QObject(parent), player_(player), view_(view)
{
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(500);
    connect(&holdTimer_, &QTimer::timeout, this, [this] {
        pressing_ = true;
        longPress(GestureState::began);
    });
    if (view)
        view->installEventFilter(this);
}

void GesturesCoordinator::longPress(GestureState state)
{
    if (!player_ || player_->info()->seekable() != true)
        return;
    switch (state) {
    case GestureState::began:
        AdjustHelper::shared().setShowSpeedUpHUD(true);
        if (player_->playerState() != MPVPlayer::PlayerState::stopped)
            player_->setSpeed(2.0);
        break;
    case GestureState::ended:
    case GestureState::cancelled:
    case GestureState::failed:
        AdjustHelper::shared().setShowSpeedUpHUD(false);
        player_->setSpeed(1.0);
        break;
    case GestureState::changed:
        break;
    }
}

bool GesturesCoordinator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::RightButton) {
                pressing_ = true;
                longPress(GestureState::began);
            } else if (button == Qt::LeftButton) {
                holdTimer_.start();
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            holdTimer_.stop();
            if (pressing_) {
                pressing_ = false;
                longPress(GestureState::ended);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane
