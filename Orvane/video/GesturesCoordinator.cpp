#include "Orvane/video/GesturesCoordinator.h"

#include "Orvane/player/AdjustHelper.h"
#include "Orvane/player/MPVPlayer.h"

#include "platform/ui/services/Haptic.h"

#include <QMouseEvent>
#include <QWidget>

#include <mutex>

namespace orvane {

namespace {
// The speed-up badge turning on is felt as well as seen, whichever gesture turns it on.
void tapWhenSpeedingUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QObject::connect(&AdjustHelper::shared(), &AdjustHelper::showSpeedUpHUDChanged, [](bool show) {
            if (show)
                ui::Haptic::impact(ui::Haptic::Style::Rigid);
        });
    });
}
} // namespace

GesturesCoordinator::GesturesCoordinator(MPVPlayer* player, QWidget* view, QObject* parent)
    : QObject(parent), player_(player), view_(view)
{
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(500);
    connect(&holdTimer_, &QTimer::timeout, this, [this] {
        pressing_ = true;
        emit longPressRecognized();
        longPress(GestureState::began);
    });
    if (view)
        view->installEventFilter(this);
    tapWhenSpeedingUp();
}

void GesturesCoordinator::setView(QWidget* view)
{
    if (view_ == view)
        return;
    if (view_)
        view_->removeEventFilter(this);
    holdTimer_.stop();
    view_ = view;
    if (view)
        view->installEventFilter(this);
}

void GesturesCoordinator::longPress(GestureState state)
{
    if (!player_ || player_->info()->seekable() != true)
        return;
    double speed = 1.0;
    switch (state) {
    case GestureState::began:
        AdjustHelper::shared().setShowSpeedUpHUD(true);
        speed = 2.0;
        break;
    case GestureState::ended:
    case GestureState::cancelled:
    case GestureState::failed:
        AdjustHelper::shared().setShowSpeedUpHUD(false);
        break;
    case GestureState::changed:
        return;
    }
    // A stopped player keeps its speed; the badge still follows the finger.
    if (player_->playerState() != MPVPlayer::PlayerState::stopped)
        player_->setSpeed(speed);
}

bool GesturesCoordinator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::RightButton) {
                pressing_ = true;
                emit longPressRecognized();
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
