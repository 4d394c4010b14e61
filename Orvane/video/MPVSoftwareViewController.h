#pragma once

#include "Orvane/video/MPVPlayerController.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvane {

class MPVImageSurface;
class MPVPlayer;
class MPVSoftwareRenderer;

// An output on its own that needs no OpenGL: libmpv's software renderer draws each frame at the
// widget's pixel size, scaled with its aspect kept, and the widget copies it. It is what the
// phone's other two outputs (GLKit and Metal) become here; the application's screens use the
// picture-in-picture output, which draws the same way where OpenGL is missing.
class MPVSoftwareViewController : public QWidget, public MPVPlayerController {
    Q_OBJECT
public:
    explicit MPVSoftwareViewController(MPVPlayer& player, QWidget* parent = nullptr);
    ~MPVSoftwareViewController() override;

    MPVPlayer& player() const override { return *player_; }
    void teardown() override;
    void loadViewIfNeeded();
    QImage frame() const; // the latest drawn
    quint64 framesRendered() const;
    QString errorText() const { return errorText_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MPVPlayer> player_;
    std::unique_ptr<MPVSoftwareRenderer> renderer_;
    MPVImageSurface* surface_ = nullptr;
    QString errorText_;
    bool loaded_ = false;
};

} // namespace orvane
