#pragma once

#include "Orvane/video/MPVPlayerController.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>

#include <mpv/render.h>

namespace orvane {

class MPVPlayer;

// An alternative output that needs no OpenGL: libmpv's software renderer draws each frame into
// an image that the widget paints, scaled with its aspect kept. The application uses the OpenGL
// output; this one serves machines without a usable GL driver and is what the phone's other two
// outputs (GLKit and Metal) become here. Slow at high resolutions by nature.
class MPVSoftwareViewController : public QWidget, public MPVPlayerController {
    Q_OBJECT
public:
    explicit MPVSoftwareViewController(MPVPlayer& player, QWidget* parent = nullptr);
    ~MPVSoftwareViewController() override;

    MPVPlayer& player() const override { return *player_; }
    void teardown() override;
    void loadViewIfNeeded();
    QImage frame() const { return frame_; }
    quint64 framesRendered() const { return framesRendered_; }
    QString errorText() const { return errorText_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static void onUpdate(void* context);
    void render();

    QPointer<MPVPlayer> player_;
    mpv_render_context* renderContext_ = nullptr;
    QImage frame_;
    QString errorText_;
    std::atomic<bool> renderPending_{false};
    quint64 framesRendered_ = 0;
    bool loaded_ = false;
};

} // namespace orvane
