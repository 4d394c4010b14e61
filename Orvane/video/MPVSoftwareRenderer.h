#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include <mpv/render.h>

namespace orvane {

class MPV;
class RenderThread;

// Owns the engine's software render context, where OpenGL is missing or only a software
// rasteriser: there, compositing a GL widget costs the GUI thread more than the whole frame. The
// engine draws each frame on a render thread of the renderer's own, already scaled and
// letterboxed to the size the screen shows it at, so a surface only copies it unscaled. Frames go
// round a few images: the latest finished one is what surfaces show, an image a surface still
// holds is never drawn into, and a frame the GUI thread had no time to paint gives way to the
// next one.
class MPVSoftwareRenderer : public QObject {
    Q_OBJECT
public:
    // Creates the render context for `engine`'s initialised handle; on failure returns nothing
    // and sets `error`.
    static std::unique_ptr<MPVSoftwareRenderer> create(MPV& engine, QString* error);
    ~MPVSoftwareRenderer() override; // tears down when not done yet

    // Frees the render context after clearing the update callback, and ends the render thread.
    void teardown();

    // The size frames are drawn at, in device pixels; a new size redraws the current frame.
    void setFrameSize(QSize size);
    QSize frameSize() const;
    // The latest finished frame (shared, not copied); null before the first.
    QImage latestFrame() const;

    quint64 framesRendered() const { return framesRendered_; }
    // Time spent in the engine's render call, over every frame.
    quint64 renderMicroseconds() const { return renderMicroseconds_; }

signals:
    // Sent from the render thread: connect with the receiver's own thread in mind.
    void frameReady();

private:
    MPVSoftwareRenderer();
    static void onUpdate(void* context);
    void requestRender();
    void render(); // on the render thread

    std::mutex displayLock_; // rendering and teardown exclude each other
    mpv_render_context* renderContext_ = nullptr;
    std::unique_ptr<RenderThread> renderThread_;

    mutable std::mutex frameLock_; // the images' bookkeeping, shared with the GUI thread
    std::array<QImage, 3> images_;
    int latest_ = -1;
    QSize frameSize_;

    bool tornDown_ = false;
    std::atomic<bool> renderPending_{false};
    std::atomic<bool> redrawWanted_{false}; // a new size: draw the current frame again
    std::atomic<quint64> framesRendered_{0};
    std::atomic<quint64> renderMicroseconds_{0};
};

} // namespace orvane
