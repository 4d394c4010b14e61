#include "Orvane/video/MPVOGLHelper.h"

#include "Orvane/engine/MPV.h"
#include "Orvane/video/RenderThread.h"

#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

namespace orvane {

namespace {
void* procAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}
} // namespace

MPVOGLHelper::MPVOGLHelper() = default;

std::unique_ptr<MPVOGLHelper> MPVOGLHelper::create(MPV& engine, QString* error)
{
    std::unique_ptr<MPVOGLHelper> helper(new MPVOGLHelper);
    helper->context_ = std::make_unique<QOpenGLContext>();
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    if (share) {
        helper->context_->setShareContext(share);
        helper->context_->setFormat(share->format());
    }
    helper->surface_ = std::make_unique<QOffscreenSurface>();
    helper->surface_->setFormat(helper->context_->format());
    helper->surface_->create();
    if (!helper->context_->create() || !helper->surface_->isValid()
        || !helper->context_->makeCurrent(helper->surface_.get())) {
        if (error)
            *error = QStringLiteral("failed to create an OpenGL context");
        return nullptr;
    }
    helper->texturesShared_ = share && QOpenGLContext::areSharing(helper->context_.get(), share);

    mpv_opengl_init_params glInit{procAddress, nullptr};
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const auto status = engine.withHandle([&](mpv_handle* h) {
        return mpv_render_context_create(&helper->renderContext_, h, params);
    });
    helper->context_->doneCurrent();
    if (!status || *status < 0) {
        if (error)
            *error = QStringLiteral("failed to initialize mpv GL context");
        helper->renderContext_ = nullptr;
        helper->tornDown_ = true;
        return nullptr;
    }
    helper->renderThread_ = std::make_unique<RenderThread>(QStringLiteral("mpv/render"), QOpenGLContext::supportsThreadedOpenGL());
    helper->rendersOffTheGUIThread_ = helper->renderThread_->ownsThread();
    if (helper->rendersOffTheGUIThread_)
        helper->context_->moveToThread(helper->renderThread_->thread());
    mpv_render_context_set_update_callback(helper->renderContext_, &MPVOGLHelper::onUpdate, helper.get());
    return helper;
}

MPVOGLHelper::~MPVOGLHelper() { teardown(); }

void MPVOGLHelper::onUpdate(void* context)
{
    auto* helper = static_cast<MPVOGLHelper*>(context);
    if (helper->renderPending_.exchange(true))
        return; // one render is already on its way
    helper->requestRender();
}

void MPVOGLHelper::requestRender()
{
    if (renderThread_)
        renderThread_->post([this] { render(); });
}

void MPVOGLHelper::teardown()
{
    if (tornDown_)
        return;
    tornDown_ = true;
    if (!renderThread_) {
        releaseGLState();
        return;
    }
    // The GL context belongs to the render thread: it is freed there, then the thread ends.
    renderThread_->runAndWait([this] { releaseGLState(); });
    renderThread_->stop();
    renderThread_.reset();
}

void MPVOGLHelper::releaseGLState()
{
    std::lock_guard lock(displayLock_);
    if (renderContext_) {
        const bool current = context_ && surface_ && context_->makeCurrent(surface_.get());
        mpv_render_context_set_update_callback(renderContext_, nullptr, nullptr);
        mpv_render_context_free(renderContext_);
        renderContext_ = nullptr;
        {
            std::lock_guard frames(frameLock_);
            for (Buffer& buffer : buffers_)
                buffer.fbo.reset();
            latest_ = -1;
        }
        if (current)
            context_->doneCurrent();
    }
    context_.reset(); // on the thread it belongs to
}

void MPVOGLHelper::setFrameSize(QSize size)
{
    std::lock_guard frames(frameLock_);
    if (size.isEmpty() || size == frameSize_)
        return;
    frameSize_ = size;
    latest_ = -1; // the buffers follow with the next render
    frameImage_ = QImage();
}

QSize MPVOGLHelper::frameSize() const
{
    std::lock_guard frames(frameLock_);
    return frameSize_;
}

MPVOGLHelper::Frame MPVOGLHelper::acquireFrame()
{
    std::lock_guard frames(frameLock_);
    if (latest_ < 0 || !buffers_[latest_].fbo)
        return {};
    ++buffers_[latest_].readers;
    return {buffers_[latest_].fbo->texture(), latest_};
}

void MPVOGLHelper::releaseFrame(int slot)
{
    std::lock_guard frames(frameLock_);
    if (slot >= 0 && slot < int(buffers_.size()) && buffers_[slot].readers > 0)
        --buffers_[slot].readers;
}

QImage MPVOGLHelper::frameImage() const
{
    std::lock_guard frames(frameLock_);
    return frameImage_;
}

void MPVOGLHelper::reportSwap()
{
    // Only timing information: never worth waiting for a render in progress.
    std::unique_lock lock(displayLock_, std::try_to_lock);
    if (lock.owns_lock() && renderContext_)
        mpv_render_context_report_swap(renderContext_);
}

void MPVOGLHelper::render()
{
    renderPending_ = false;
    {
        std::lock_guard lock(displayLock_);
        if (!renderContext_)
            return;
        const uint64_t flags = mpv_render_context_update(renderContext_);
        if (!(flags & MPV_RENDER_UPDATE_FRAME))
            return;
        int slot = -1;
        QSize size;
        {
            std::lock_guard frames(frameLock_);
            size = frameSize_;
            for (int i = 0; i < int(buffers_.size()) && slot < 0; ++i)
                if (i != latest_ && buffers_[i].readers == 0)
                    slot = i;
        }
        // Without a free buffer (surfaces still showing every other one) this frame is skipped.
        if (size.isEmpty() || slot < 0 || !context_->makeCurrent(surface_.get()))
            return;
        std::unique_ptr<QOpenGLFramebufferObject>& fbo = buffers_[slot].fbo;
        if (!fbo || fbo->size() != size)
            fbo = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D);
        mpv_opengl_fbo target{int(fbo->handle()), size.width(), size.height(), 0};
        int flipY = 1; // bottom-up like any GL framebuffer, so every surface blits it the same way
        int blockForTargetTime = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        QElapsedTimer timer;
        timer.start();
        mpv_render_context_render(renderContext_, params);
        // The surfaces read the texture from their own contexts: it must be complete first.
        context_->functions()->glFinish();
        renderMicroseconds_ += quint64(timer.nsecsElapsed() / 1000);
        const QImage image = texturesShared_ ? QImage() : fbo->toImage();
        context_->doneCurrent();
        {
            std::lock_guard frames(frameLock_);
            if (frameSize_ != size)
                return; // a new size came meanwhile: its frame follows
            latest_ = slot;
            frameImage_ = image;
        }
        ++framesRendered_;
    }
    emit frameReady();
}

} // namespace orvane
