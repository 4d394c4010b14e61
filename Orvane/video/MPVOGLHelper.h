#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include <mpv/render.h>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace orvane {

class MPV;
class RenderThread;

// Owns the engine's OpenGL render context. It renders into offscreen framebuffers of the video's
// size in a context of its own (shared with the application's widgets), so any number of video
// surfaces, in any window, show the same frame, and a surface moving between windows never takes
// the render context with it.
//
// The engine draws on a render thread of the helper's own where the platform allows OpenGL off
// the GUI thread: a software rasteriser spends tens of milliseconds on a 720p frame, which would
// otherwise stall every click and key of the window. Frames go round a few buffers: the latest
// finished one is what surfaces show, and a buffer a surface still shows is never drawn into.
// libmpv's update callback only posts a render; nothing waits on the engine.
class MPVOGLHelper : public QObject {
    Q_OBJECT
public:
    // Creates the GL context and the render context for `engine`'s initialised handle; on
    // failure returns nothing and sets `error`.
    static std::unique_ptr<MPVOGLHelper> create(MPV& engine, QString* error);
    ~MPVOGLHelper() override; // tears down when not done yet

    // Frees the render context with its GL context current, after clearing the update callback,
    // and ends the render thread.
    void teardown();
    bool isTornDown() const { return tornDown_; }
    bool rendersOffTheGUIThread() const { return rendersOffTheGUIThread_; }

    void setFrameSize(QSize size); // the video's size; a new size makes new framebuffers
    QSize frameSize() const;
    bool texturesShared() const { return texturesShared_; }

    // The latest frame for a surface to show: its buffer is not drawn into until released.
    struct Frame {
        unsigned texture = 0; // 0 before the first frame
        int slot = -1;
    };
    Frame acquireFrame();
    void releaseFrame(int slot);
    QImage frameImage() const; // the last frame, when textures are not shared

    quint64 framesRendered() const { return framesRendered_; }
    // Time spent in the engine's render call and the finish after it, over every frame.
    quint64 renderMicroseconds() const { return renderMicroseconds_; }
    void reportSwap();

    // Asks for a render where the helper renders; a frame, when the engine has one, follows as
    // frameReady.
    void requestRender();

signals:
    void frameReady();

private:
    MPVOGLHelper();
    static void onUpdate(void* context);
    void render();         // on the render thread (or the GUI thread when there is none)
    void releaseGLState(); // the same

    struct Buffer {
        std::unique_ptr<QOpenGLFramebufferObject> fbo;
        int readers = 0;
    };

    std::mutex displayLock_; // rendering, swap reports and teardown exclude each other
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    mpv_render_context* renderContext_ = nullptr;
    std::unique_ptr<RenderThread> renderThread_;
    bool rendersOffTheGUIThread_ = false;

    mutable std::mutex frameLock_; // the buffers' bookkeeping, shared with the GUI thread
    std::array<Buffer, 4> buffers_;
    int latest_ = -1;
    QSize frameSize_;
    QImage frameImage_;

    bool texturesShared_ = false;
    bool tornDown_ = false;
    std::atomic<bool> renderPending_{false};
    std::atomic<quint64> framesRendered_{0};
    std::atomic<quint64> renderMicroseconds_{0};
};

} // namespace orvane
