#pragma once

#include "platform/ui/navigation/NavigationController.h"

#include <optional>

// The window's navigation stack of playlists: the list of sources at its root, the home screen of
// a playlist above it. Its 1-pt progress line under the bar shows the thumbnail indexing of the
// open playlist, and only while a home screen is on top.
class M3UHomeNavigationController : public ui::NavigationController, public ui::NavigationControllerDelegate {
    Q_OBJECT
public:
    explicit M3UHomeNavigationController(ui::ViewController* root = nullptr, QWidget* parent = nullptr);

    // What the home screen reports; none hides the line.
    void showIndexingProgress(std::optional<qreal> fraction);
    std::optional<qreal> indexingProgress() const { return fraction_; }
    bool showsProgressLine() const;

    void willShow(ui::NavigationController* navigation, ui::ViewController* controller, bool animated) override;
    void didShow(ui::NavigationController* navigation, ui::ViewController* controller, bool animated) override;

private:
    void applyProgress();
    std::optional<qreal> fraction_;
    bool homeOnTop_ = false;
};
