/*
 * Joins the player, its video output, the display above it and the gestures into one screen. The
 * parts are made on first request by their accessors, and viewDidLoad puts them together: output
 * first, then the display on top, then the links from the controls to the player. Gestures are
 * attached again whenever the display is made or replaced. The destructor cuts those links before
 * it tears the output down.
 */
#include "Orvane/video/QVPlayerViewController.h"

#include "Orvane/video/GesturesCoordinator.h"
#include "Orvane/video/MPVOGLPiPViewController.h"
#include "Orvane/video/OSDTapCatcher.h"
#include "Orvane/video/OSDView.h"

#include <QStackedLayout>

#include <cmath>

namespace orvane {

QVPlayerViewController::QVPlayerViewController(QWidget* parent) : ui::ViewController(parent), player_(new QVPlayer(this))
{
    auto* layout = new QStackedLayout(this);
    // Shows the stacked widgets together; the default mode would show just the current one.
    layout->setStackingMode(QStackedLayout::StackAll);
    layout->setContentsMargins(0, 0, 0, 0);
}

QVPlayerViewController::~QVPlayerViewController()
{
    // The lambdas hold a plain MPVPlayer pointer. Left to QObject's destructor, the connections
    // would go after teardown, and a control change during it could still reach the player.
    for (const auto& c : cancellables_)
        disconnect(c);
    if (content_)
        content_->teardown();
}

MPVOGLPiPViewController* QVPlayerViewController::contentViewController()
{
    if (!content_) {
        content_ = new MPVOGLPiPViewController(player_->npc(), this);
        // Copied once, when the output is made, so a screen that wants another value has to set it
        // before the first call.
        content_->isPictureInPictureEnabled = isPictureInPictureEnabled;
    }
    return content_;
}

GesturesCoordinator* QVPlayerViewController::gesturesCoordinator()
{
    if (!gestures_)
        gestures_ = new GesturesCoordinator(&player_->npc(), this, this);
    return gestures_;
}

QWidget* QVPlayerViewController::osdView()
{
    if (!osdView_) {
        osdView_ = new OSDView(*player_->info(), *player_->playctrlInfo(), this);
        // Has to follow the assignment: attachGestures reads osdView_ and returns early while that
        // is null.
        attachGestures();
    }
    return osdView_;
}

void QVPlayerViewController::setOSDView(QWidget* view)
{
    auto* stack = static_cast<QStackedLayout*>(layout());
    if (osdView_) {
        stack->removeWidget(osdView_);
        // Deleted from the event loop, so a display may be replaced from within one of its own
        // handlers.
        osdView_->deleteLater();
    }
    osdView_ = view;
    // Before loading, the view is merely kept; viewDidLoad adds it to the stack through osdView().
    if (isViewLoaded() && view) {
        stack->addWidget(view);
        view->raise();
    }
    attachGestures();
}

// Presses land on the display's picture, above the video, so the long press watches that.
void QVPlayerViewController::attachGestures()
{
    // Another kind of overlay has no tap catcher to watch, and null fails the cast as well.
    auto* osd = qobject_cast<OSDView*>(osdView_);
    if (!osd)
        return;
    GesturesCoordinator* gestures = gesturesCoordinator();
    gestures->setView(osd->tapCatcher());
    // Attaching the same display twice must not connect the signal twice.
    connect(gestures, &GesturesCoordinator::longPressRecognized, osd->tapCatcher(), &OSDTapCatcher::cancelClick,
            Qt::UniqueConnection);
}

void QVPlayerViewController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    ui::ViewController::showEvent(event);
}

void QVPlayerViewController::viewDidLoad()
{
    auto* stack = static_cast<QStackedLayout*>(layout());
    addChildViewController(contentViewController());
    stack->addWidget(contentViewController());
    contentViewController()->loadViewIfNeeded(); // starts the engine
    stack->addWidget(osdView());
    // Both layers are visible, so the stacking order decides which one is on top and gets the
    // presses.
    osdView()->raise();
    // Makes the coordinator even where the overlay is not an OSDView, since attachGestures returns
    // before asking for it then.
    gesturesCoordinator();

    // Bound to the objects present now; only later changes act.
    PlayctrlInfoObserved* controls = player_->playctrlInfo()->observed();
    MPVPlayer* npc = &player_->npc();
    cancellables_ << connect(controls, &PlayctrlInfoObserved::pauseChanged, this, [npc](bool pause) { npc->setPlaying(!pause); });
    cancellables_ << connect(controls, &PlayctrlInfoObserved::videoProgressChanged, this, [npc](double progress) {
        // progress is a fraction of the duration, so without one there is no time to seek to.
        const auto duration = npc->info()->videoDuration();
        if (!duration || npc->playerState() == MPVPlayer::PlayerState::stopped)
            return;
        // A progress of 0.25 in a video of 90 s is 22.5 and seeks to 23.
        npc->seekTo(std::round(progress * duration->seconds)); // whole seconds
    });
    cancellables_ << connect(controls, &PlayctrlInfoObserved::audioTrackChanged, this, [npc](MPVTrackRef track) { npc->select(track); });
    cancellables_ << connect(controls, &PlayctrlInfoObserved::subTrackChanged, this, [npc](MPVTrackRef track) { npc->select(track); });
}

void QVPlayerViewController::startPictureInPicture()
{
    // Tests content_ itself, as the accessor would create an output just to answer.
    if (!allowsPictureInPicturePlayback || !content_)
        return;
    if (auto* pip = content_->pipController())
        pip->startPictureInPicture();
}

void QVPlayerViewController::play(const QList<std::optional<QUrl>>& urls, const std::optional<QUrl>& artworkURL)
{
    std::vector<QVPlayerItemRef> items;
    // Unset entries are left out, so the positions in items can differ from those in urls: a,
    // unset, b becomes a, b.
    for (const auto& url : urls)
        if (url)
            items.push_back(std::make_shared<QVPlayerItem>(*url, artworkURL));
    player_->play(std::move(items), 0);
}

} // namespace orvane
