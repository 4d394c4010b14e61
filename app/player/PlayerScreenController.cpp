#include "app/player/PlayerScreenController.h"

#include "Orvane/player/MPVPlayer.h"

#include "platform/ui/core/HostingController.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/services/OrientationLock.h"

#include <QEvent>
#include <QKeyEvent>

#include <cmath>

using orvane::PlayctrlInfo;
using orvane::PlayctrlInfoObserved;

PlayerScreenController::PlayerScreenController(QWidget* parent)
    : ui::ViewController(parent), playctrlInfo_(new PlayctrlInfo(this))
{
    setFocusPolicy(Qt::StrongFocus);
}

PlayerScreenController::~PlayerScreenController()
{
    for (const auto& c : cancellables_)
        disconnect(c);
    followWindow(nullptr);
    // The player view holds the control state; it goes first.
    delete host_;
}

void PlayerScreenController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    host_ = ui::HostingController::transparent(makeRootView());
    addChild(host_);

    backButton_ = ui::BarButtonItem::withImage(QStringLiteral("arrow.left"), [this] { backAction(); }, this);
    backButton_->setTintColor(QColor(Qt::white));
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItem(backButton_);

    // Each hands its current value at once, so the chrome starts in step with the control state.
    PlayctrlInfoObserved* twin = playctrlInfo_->observed();
    cancellables_ << twin->sink(&PlayctrlInfoObserved::showPlaylist, &PlayctrlInfoObserved::showPlaylistChanged, this,
                                [this](bool show) {
                                    if (auto* navigation = navigationController())
                                        navigation->setNavigationBarHidden(show, true);
                                });
    cancellables_ << twin->sink(&PlayctrlInfoObserved::isLocked, &PlayctrlInfoObserved::isLockedChanged, this,
                                [this](bool locked) { setBackButtonHidden(locked); });
    cancellables_ << twin->sink(&PlayctrlInfoObserved::showOSD, &PlayctrlInfoObserved::showOSDChanged, this,
                                [this](bool shown) {
                                    if (!playctrlInfo_->isLocked())
                                        setBackButtonHidden(!shown);
                                });
}

void PlayerScreenController::setBackButtonHidden(bool hidden)
{
    backButtonHidden_ = hidden;
    navigationItem()->setLeftBarButtonItems(hidden ? QList<ui::BarButtonItem*>{} : QList<ui::BarButtonItem*>{backButton_});
}

void PlayerScreenController::updateNavigationBar()
{
    if (!navigationBarAlpha_)
        return;
    ui::NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // The bar keeps its items at full strength; at or below 0 it has no background of its own.
    navigation->setBarStyle(*navigationBarAlpha_ <= 0 ? ui::NavigationController::BarStyle::Transparent
                                                      : ui::NavigationController::BarStyle::Opaque);
}

void PlayerScreenController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    navigation_ = navigationController();
    if (navigation_ && !barStyleBelow_)
        barStyleBelow_ = navigation_->barStyle();
    if (!navigationBarAlpha_)
        navigationBarAlpha_ = -1;
    updateNavigationBar();
    followWindow(window());
}

void PlayerScreenController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    setFocus(Qt::OtherFocusReason); // the player's keys
}

void PlayerScreenController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // The screen below gets its bar back, also when the list panel had hidden it.
    if (navigation_) {
        navigation_->setNavigationBarHidden(false);
        if (barStyleBelow_)
            navigation_->setBarStyle(*std::exchange(barStyleBelow_, std::nullopt));
    }
}

void PlayerScreenController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    changingWindow_ = true;
    ui::OrientationLock::reset();
    if (window_ && window_->isFullScreen() && windowFullScreenByPlayer_)
        window_->showNormal();
    changingWindow_ = false;
    windowFullScreenByPlayer_ = false;
    followWindow(nullptr);
}

void PlayerScreenController::backAction()
{
    ui::Haptic::impact(ui::Haptic::Style::Light);
    if (playctrlInfo_->isLandsacpe()) {
        leaveFullScreen();
        return;
    }
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

bool PlayerScreenController::handleBack()
{
    backAction();
    return true;
}

void PlayerScreenController::toggleFullScreen()
{
    if (playctrlInfo_->isLandsacpe())
        leaveFullScreen();
    else
        enterFullScreen();
}

void PlayerScreenController::toggleLock()
{
    const bool locked = !playctrlInfo_->isLocked();
    playctrlInfo_->setIsLocked(locked);
    if (locked && !playctrlInfo_->isLandsacpe())
        enterFullScreen();
}

void PlayerScreenController::enterFullScreen()
{
    changingWindow_ = true;
    playctrlInfo_->setIsLandsacpe(true);
    ui::OrientationLock::set(ui::OrientationLock::LandscapeRight);
    windowFullScreenByPlayer_ = true;
    changingWindow_ = false;
}

void PlayerScreenController::leaveFullScreen()
{
    changingWindow_ = true;
    ui::OrientationLock::set(ui::OrientationLock::Portrait);
    // The lock puts back only the windows it made full screen; one the window manager made full
    // screen while the player showed goes back as well.
    if (window_ && window_->isFullScreen() && windowFullScreenByPlayer_)
        window_->showNormal();
    windowFullScreenByPlayer_ = false;
    playctrlInfo_->setIsLandsacpe(false);
    changingWindow_ = false;
}

void PlayerScreenController::followWindow(QWidget* window)
{
    if (window_ == window)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window)
        window->installEventFilter(this);
}

bool PlayerScreenController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::WindowStateChange && !changingWindow_) {
        const bool fullScreen = window_->isFullScreen();
        if (fullScreen)
            windowFullScreenByPlayer_ = true;
        if (fullScreen != playctrlInfo_->isLandsacpe())
            playctrlInfo_->setIsLandsacpe(fullScreen);
    }
    return ui::ViewController::eventFilter(watched, event);
}

void PlayerScreenController::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        ui::ViewController::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space: {
        // A film that has ended plays again at once, whatever the last request was.
        const bool ended = playctrlInfo_->player && playctrlInfo_->player->hasEnded();
        playctrlInfo_->setPause(ended ? false : !playctrlInfo_->pause());
        break;
    }
    case Qt::Key_F:
        toggleFullScreen();
        break;
    case Qt::Key_L:
        toggleLock();
        break;
    case Qt::Key_N:
        playNext();
        break;
    case Qt::Key_P:
        playPrevious();
        break;
    default:
        ui::ViewController::keyPressEvent(event);
        return;
    }
    event->accept();
}
