#pragma once

#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <optional>

namespace ui {
class BarButtonItem;
class HostingController;
} // namespace ui

// What the channel and the film player screens share: the control state of the one playback, the
// hosted player view over the whole screen, and the window's chrome kept in step with the control
// state. The navigation bar lies transparent over the video and hides while a list panel shows;
// the back button hides while locked or while the on-screen display is hidden. Going back leaves
// full screen first and only then leaves the screen. On the desktop full screen is the player's
// landscape: the window manager's full-screen changes set `isLandsacpe`, and leaving restores
// the window.
//
// Keys: Space pauses and resumes, F switches full screen, L locks and unlocks, N and P play the
// next and previous item; Esc, Alt+Left and the mouse's back button go back (the navigation
// controller asks handleBack()).
class PlayerScreenController : public ui::ViewController {
    Q_OBJECT
public:
    ~PlayerScreenController() override;

    orvane::PlayctrlInfo* playctrlInfo() const { return playctrlInfo_; }
    // Nothing until the screen first appears, -1 from then on: an opaque bar with a transparent
    // background over the video.
    const std::optional<qreal>& navigationBarAlpha() const { return navigationBarAlpha_; }
    bool isBackButtonHidden() const { return backButtonHidden_; }
    ui::BarButtonItem* backButton() const { return backButton_; }
    // Leaves full screen when in it, else leaves the screen.
    void backAction();
    bool handleBack() override;
    // The F key: into full screen, or back to the window.
    void toggleFullScreen();
    // The L key: the lock button, which also goes full screen when it locks.
    void toggleLock();

protected:
    explicit PlayerScreenController(QWidget* parent = nullptr);
    // The player view that fills the screen, made when the view loads.
    virtual QWidget* makeRootView() = 0;
    // The media keys' next and previous; a screen without a list ignores them.
    virtual void playNext() {}
    virtual void playPrevious() {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateNavigationBar();
    void setBackButtonHidden(bool hidden);
    void enterFullScreen();
    void leaveFullScreen();
    void followWindow(QWidget* window);

    orvane::PlayctrlInfo* playctrlInfo_;
    std::optional<qreal> navigationBarAlpha_;
    ui::BarButtonItem* backButton_ = nullptr;
    bool backButtonHidden_ = false;
    QPointer<ui::HostingController> host_;
    QList<QMetaObject::Connection> cancellables_;
    QPointer<ui::NavigationController> navigation_;
    std::optional<ui::NavigationController::BarStyle> barStyleBelow_;
    QPointer<QWidget> window_;
    bool changingWindow_ = false;         // our own full-screen change, not the window manager's
    bool windowFullScreenByPlayer_ = false; // the window went full screen while the player showed
};
