#pragma once

#include "app/shell/QuickAction.h"

#include "platform/ui/core/Window.h"

#include <QPointer>

#include <functional>
#include <optional>

class M3UHomeNavigationController;
namespace ui {
class ViewController;
}

namespace shell {

class AppServices;

// The application's one window: the navigation stack of playlists, with the list of sources at
// its root and, when the user has any source, the home screen of a playlist on top. It refreshes
// the guides when the application becomes active again (once per second at most: focus moving
// between our own windows is no activation) and saves pending subscription edits when it stops
// being active. It comes back with the size, place and maximised or full-screen state it was left
// with.
class MainWindow : public ui::Window {
    Q_OBJECT
public:
    explicit MainWindow(AppServices& services, QWidget* parent = nullptr);

    M3UHomeNavigationController* navigation() const { return navigation_; }
    static constexpr int activationDebounceMs = 1000;
    // What an activation runs; tests count it.
    void setActivationHandler(std::function<void()> handler) { onActivation_ = std::move(handler); }
    // The application turned active after being inactive, hidden or away.
    void applicationBecameActive();
    void applicationResignedActive();

    // The quick action the application was started with: performed once, when the application
    // first turns active.
    void setLaunchQuickAction(std::optional<QuickAction> action) { launchQuickAction_ = action; }
    // Brings the window to the front and opens the action's form over its root screen a moment
    // later (the window may still be settling from the activation). An add form nothing was typed
    // in gives way to it; anything else presented there keeps its place, and the form opens once
    // that closes. Of actions waiting so, the latest is kept.
    void performQuickAction(QuickAction action);
    static constexpr int quickActionDelayMs = 200;

    // Shows the window restored from minimised or hidden, raised and active.
    void bringToFront();

    // Stores the window's geometry and state; the next window starts from them.
    void saveWindowGeometry();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openHomeIfAnySource();
    void presentPendingQuickAction();
    void presentPendingQuickActionLater();
    void refreshGuides();
    void savePendingEdits();

    AppServices& services_;
    M3UHomeNavigationController* navigation_;
    quint64 activations_ = 0; // the latest activation refreshes, once it is a second old
    std::function<void()> onActivation_;
    bool wasActive_ = false;
    std::optional<QuickAction> launchQuickAction_;
    std::optional<QuickAction> pendingQuickAction_;
    QPointer<ui::ViewController> awaitedDismissal_; // what a pending action waits to see closed
};

} // namespace shell
