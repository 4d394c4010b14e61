#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>
#include <mutex>

#include <mpv/render.h>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace orvane {

class MPV;

// Owns the engine's OpenGL render context. It renders into an offscreen framebuffer of the
// video's size in a context of its own (shared with the application's widgets), so any number
// of video surfaces, in any window, show the same frame, and a surface moving between windows
// never takes the render context with it.
//
// libmpv's update callback only posts a render to the GUI thread; the GUI thread renders, never
// waiting on the engine (no advanced control, no blocking for the target time).
class MPVOGLHelper : public QObject {
    Q_OBJECT
public:
    // Creates the GL context and the render context for `engine`'s initialised handle; on
    // failure returns nothing and sets `error`.
    static std::unique_ptr<MPVOGLHelper> create(MPV& engine, QString* error);
    ~MPVOGLHelper() override; // tears down when not done yet

    // Frees the render context with its GL context current, after clearing the update callback.
    void teardown();
    bool isTornDown() const { return !renderContext_; }

    void setFrameSize(QSize size); // the video's size; a new size makes a new framebuffer
    QSize frameSize() const { return frameSize_; }
    unsigned texture() const;      // 0 before the first frame
    bool texturesShared() const { return texturesShared_; }
    QImage frameImage() const { return frameImage_; } // the last frame, when textures are not shared
    quint64 framesRendered() const { return framesRendered_; }
    // Time spent in the engine's render call and the finish after it, over every frame.
    quint64 renderMicroseconds() const { return renderMicroseconds_; }
    void reportSwap();

    // Renders when the engine has a new frame; returns true when one was drawn.
    bool render();

signals:
    void frameReady();

private:
    MPVOGLHelper();
    static void onUpdate(void* context);

    std::mutex displayLock_; // rendering and teardown exclude each other
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    mpv_render_context* renderContext_ = nullptr;
    QSize frameSize_;
    QImage frameImage_;
    bool texturesShared_ = false;
    bool hasFrame_ = false;
    std::atomic<bool> renderPending_{false};
    quint64 framesRendered_ = 0;
    quint64 renderMicroseconds_ = 0;
};

} // namespace orvane
