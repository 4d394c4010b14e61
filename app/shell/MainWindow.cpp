/*
 * Builds the window around a navigation stack and reacts to the application's state changes.
 * Turning active starts a debounced guide refresh and performs the launch action; turning inactive
 * saves pending subscription edits. Quick actions take a slower path: the action is stored, a
 * short timer fires, and the form opens only when nothing else is presented, otherwise the same
 * path runs again once the presented controller is destroyed. The timers and signal connections
 * use the window as their context, so they end with it.
 */
#include "app/shell/MainWindow.h"

#include "app/browser/BrowserServices.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/playlists/PlaylistsServices.h"
#include "app/playlists/NewSourceForm.h"
#include "app/playlists/PlaylistsViewController.h"
#include "app/playlists/SubscribeForms.h"
#include "app/shell/AppServices.h"
#include "app/shell/GuideActivationRefresh.h"
#include "app/shell/NewPlaylistGuides.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/subscriptions/Persistence.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/time/Scheduler.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>

namespace shell {

MainWindow::MainWindow(AppServices& services, QWidget* parent)
    : ui::Window(nullptr, parent), services_(services),
      navigation_(new M3UHomeNavigationController(new PlaylistsViewController(services.playlistsServices())))
{
    setWindowTitle(QStringLiteral("Mirelo"));
    using namespace platform::settings;
    const std::optional<QByteArray> geometry =
        AppDefaults<std::optional<QByteArray>>::valueForKey(keys::mainWindowGeometry, std::nullopt);
    // The default size covers both a first start and stored bytes that Qt refuses to restore.
    if (!geometry || !restoreGeometry(*geometry))
        resize(1100, 720);
    // With any source the user opens on a playlist's home screen, the list of sources one step back.
    // The stored sources are read off the GUI thread, so at start-up the first list may still be
    // on its way: the home screen then goes on top when it arrives, unless the user has moved on.
    CKSubscriptionsProvider& provider = services.subscriptions();
    // The connection is single-shot, so only the first list to arrive can open the home screen. If
    // that list is empty, sources added later do not push one.
    if (provider.hasLoaded())
        openHomeIfAnySource();
    else
        connect(&provider, &CKSubscriptionsProvider::subscriptionsChanged, this, &MainWindow::openHomeIfAnySource,
                Qt::SingleShotConnection);
    setRootViewController(navigation_);
    new NewPlaylistGuides(services.guideManager(), services.playlistDatabase(), this);

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationBecameActive();
        else
            applicationResignedActive();
    });
}

void MainWindow::openHomeIfAnySource()
{
    // A stack of one holds just the list of sources. A second controller, or anything presented
    // over the stack, counts as the user having moved on.
    const bool untouched = navigation_->viewControllers().size() == 1 && !navigation_->presentedViewController();
    if (untouched && !services_.subscriptions().subscriptions().isEmpty())
        navigation_->pushViewController(new M3UHomeViewController(services_.browserServices()), false);
}

void MainWindow::applicationBecameActive()
{
    // Repeated calls without a resignation in between are ignored, so they neither restart the
    // debounce nor count as activations.
    if (wasActive_)
        return;
    wasActive_ = true;
    // Each activation supersedes the last: a burst of focus changes refreshes once, after it settles.
    const quint64 activation = ++activations_;
    // For example, activations at 0 ms and 400 ms, with a resignation between them, take the
    // numbers 1 and 2. The timer at 1000 ms holds 1, finds 2 and returns; the one at 1400 ms still
    // matches and refreshes.
    platform::Scheduler::current()->after(std::chrono::milliseconds(activationDebounceMs), this, [this, activation] {
        if (activation != activations_)
            return;
        if (onActivation_)
            onActivation_();
        else
            refreshGuides();
    });
    // The exchange empties the optional, so a later activation finds no launch action. This does
    // not wait for the debounce above.
    if (const std::optional<QuickAction> action = std::exchange(launchQuickAction_, std::nullopt))
        performQuickAction(*action);
}

void MainWindow::performQuickAction(QuickAction action)
{
    bringToFront();
    // Each call starts its own timer but they share this one slot. With calls at 0 ms and 100 ms,
    // the timer at 200 ms takes the second action and the one at 300 ms finds nothing pending.
    pendingQuickAction_ = action;
    presentPendingQuickActionLater();
}

void MainWindow::presentPendingQuickActionLater()
{
    platform::Scheduler::current()->after(std::chrono::milliseconds(quickActionDelayMs), this,
                                          [this] { presentPendingQuickAction(); });
}

namespace {
// An add form the user has not begun: every field empty and no subscription starting.
bool isUntouchedSourceForm(ui::ViewController* presented)
{
    // The form is recognised only as the first controller of a presented navigation stack.
    // qobject_cast gives null for any other type, and the form then counts as begun and is left
    // open.
    auto* stack = qobject_cast<ui::NavigationController*>(presented);
    auto* form = stack && !stack->viewControllers().isEmpty()
                     ? qobject_cast<NewSourceForm*>(stack->viewControllers().first())
                     : nullptr;
    if (!form || form->state() != SubscribeState::idle)
        return false;
    const QList<QLineEdit*> fields = form->findChildren<QLineEdit*>();
    return std::all_of(fields.begin(), fields.end(), [](const QLineEdit* field) { return field->text().isEmpty(); });
}
} // namespace

void MainWindow::presentPendingQuickAction()
{
    if (!pendingQuickAction_)
        return;
    if (ui::ViewController* presented = navigation_->presentedViewController()) {
        // Presented controllers are deleted once dismissed: the action comes when this one is gone.
        if (awaitedDismissal_ != presented) {
            // Remembering the controller keeps it to one connection however many actions arrive
            // while it is open. The QPointer turns null when the controller is destroyed, so a
            // later one at the same address is not mistaken for it.
            awaitedDismissal_ = presented;
            connect(presented, &QObject::destroyed, this, [this] { presentPendingQuickActionLater(); });
        }
        // The destroyed signal is connected before this, so the retry comes even if the dismissal
        // deletes the form at once.
        if (isUntouchedSourceForm(presented))
            navigation_->dismiss(false);
        return;
    }
    // The check at the top guarantees a value here. The slot is emptied before the form opens, so
    // a timer still running cannot open it a second time.
    const QuickAction action = *std::exchange(pendingQuickAction_, std::nullopt);
    M3U::Manager& manager = services_.playlistManager();
    switch (action) {
    case QuickAction::newM3U:
        SubscribeForms::presentNewPlaylist(UserInput::SubscribeType::newPlaylistFromURL, manager, navigation_);
        break;
    case QuickAction::newXTC: SubscribeForms::presentNewXtream(manager, navigation_); break;
    case QuickAction::newSTB: SubscribeForms::presentNewStalker(manager, navigation_); break;
    }
}

void MainWindow::bringToFront()
{
    // Only the minimised bit is cleared, so a maximised or full-screen window comes back in that
    // state.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void MainWindow::saveWindowGeometry()
{
    using namespace platform::settings;
    AppDefaults<std::optional<QByteArray>>(std::nullopt, keys::mainWindowGeometry).setValue(saveGeometry());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveWindowGeometry();
    ui::Window::closeEvent(event);
}

void MainWindow::applicationResignedActive()
{
    // Every state other than active leads here, so going from inactive on to hidden saves only
    // once.
    if (!wasActive_)
        return;
    wasActive_ = false;
    savePendingEdits();
}

void MainWindow::refreshGuides()
{
    using namespace platform::settings;
    const bool enabled = AppDefaults<bool>::valueForKey(keys::epgEnabled, defaults::epgEnabled);
    const std::optional<QUrl> defaultPlaylist =
        AppDefaults<std::optional<QUrl>>::valueForKey(keys::iptvDefaultChannelPlaylist, std::nullopt);
    // The coroutine goes on after this call returns. It shares ownership of the pool but only
    // points to the manager, which must outlive the refresh. The settings above are fixed at this
    // moment; a change during the refresh counts from the next one.
    EPGManager* guides = &services_.guideManager();
    std::shared_ptr<platform::sql::DatabasePool> playlists = services_.playlistDatabase();
    platform::ErrorHandle::perform(std::nullopt, platform::ErrorPolicy::debug(),
                                   std::function<QCoro::Task<>()>([guides, playlists, defaultPlaylist, enabled] {
                                       return refreshGuidesOnActivation(*guides, playlists, defaultPlaylist, enabled);
                                   }),
                                   {});
}

void MainWindow::savePendingEdits()
{
    Persistence& store = services_.subscriptionStore();
    if (!store.viewContext().hasChanges())
        return;
    try {
        store.viewContext().save();
    } catch (...) {
        // Kept pending: the next save tries again.
        platform::Utility::handle(tr("Saving failed"), platform::ErrorHandle::describe(std::current_exception()),
                                  platform::ErrorPolicy::alert());
    }
}

} // namespace shell
