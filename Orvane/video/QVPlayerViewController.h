#pragma once

#include "Orvane/player/QVPlayer.h"

#include "platform/ui/core/ViewController.h"

#include <QList>
#include <QMetaObject>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace orvane {

class GesturesCoordinator;
class MPVOGLPiPViewController;

// The base of every playback screen's video controller: owns the player, hosts the video output
// with the on-screen display above it, and binds the on-screen controls (pause, position, audio
// and subtitle choice) to the playback controller. Closing it tears the output down, which quits
// the engine.
class QVPlayerViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit QVPlayerViewController(QWidget* parent = nullptr);
    ~QVPlayerViewController() override;

    QVPlayer& player() { return *player_; }
    MPVOGLPiPViewController* contentViewController();
    GesturesCoordinator* gesturesCoordinator();
    // The on-screen display over the video, made from the player's state when first asked for.
    QWidget* osdView();
    // Puts another overlay in its place.
    void setOSDView(QWidget* view);

    bool isPictureInPictureEnabled = true;
    bool allowsPictureInPicturePlayback = false;
    void startPictureInPicture();
    void play(const QList<std::optional<QUrl>>& urls, const std::optional<QUrl>& artworkURL);

protected:
    // A controller shown on its own (not through a container) loads when first shown.
    void showEvent(QShowEvent* event) override;
    void viewDidLoad() override;

private:
    void attachGestures();
    QVPlayer* player_;
    MPVOGLPiPViewController* content_ = nullptr;
    GesturesCoordinator* gestures_ = nullptr;
    QWidget* osdView_ = nullptr;
    QList<QMetaObject::Connection> cancellables_;
};

} // namespace orvane
