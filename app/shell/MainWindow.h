#pragma once

#include "platform/ui/core/Window.h"

#include <QTimer>

#include <functional>

class M3UHomeNavigationController;

namespace shell {

class AppServices;

// The application's one window: the navigation stack of playlists, with the list of sources at
// its root and, when the user has any source, the home screen of a playlist on top. It refreshes
// the guides when the application becomes active again (once per second at most: focus moving
// between our own windows is no activation) and saves pending subscription edits when it stops
// being active.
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

private:
    void refreshGuides();
    void savePendingEdits();

    AppServices& services_;
    M3UHomeNavigationController* navigation_;
    QTimer activation_;
    std::function<void()> onActivation_;
    bool wasActive_ = false;
};

} // namespace shell
