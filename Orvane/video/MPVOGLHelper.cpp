#include "Orvane/video/MPVOGLHelper.h"

#include "Orvane/engine/MPV.h"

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
        return nullptr;
    }
    mpv_render_context_set_update_callback(helper->renderContext_, &MPVOGLHelper::onUpdate, helper.get());
    return helper;
}

MPVOGLHelper::~MPVOGLHelper() { teardown(); }

void MPVOGLHelper::onUpdate(void* context)
{
    auto* helper = static_cast<MPVOGLHelper*>(context);
    if (helper->renderPending_.exchange(true))
        return; // one render is already on its way
    // Queued to the helper: if it is gone before the call runs, Qt drops the call.
    QMetaObject::invokeMethod(helper, [helper] { helper->render(); }, Qt::QueuedConnection);
}

void MPVOGLHelper::teardown()
{
    std::lock_guard lock(displayLock_);
    if (!renderContext_)
        return;
    const bool current = context_ && surface_ && context_->makeCurrent(surface_.get());
    mpv_render_context_set_update_callback(renderContext_, nullptr, nullptr);
    mpv_render_context_free(renderContext_);
    renderContext_ = nullptr;
    fbo_.reset();
    if (current)
        context_->doneCurrent();
}

void MPVOGLHelper::setFrameSize(QSize size)
{
    if (size.isEmpty() || size == frameSize_)
        return;
    std::lock_guard lock(displayLock_);
    frameSize_ = size;
    hasFrame_ = false;
    if (context_ && context_->makeCurrent(surface_.get())) {
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D);
        context_->doneCurrent();
    }
}

unsigned MPVOGLHelper::texture() const { return fbo_ && hasFrame_ ? fbo_->texture() : 0; }

void MPVOGLHelper::reportSwap()
{
    std::lock_guard lock(displayLock_);
    if (renderContext_)
        mpv_render_context_report_swap(renderContext_);
}

bool MPVOGLHelper::render()
{
    renderPending_ = false;
    {
        std::lock_guard lock(displayLock_);
        if (!renderContext_)
            return false;
        const uint64_t flags = mpv_render_context_update(renderContext_);
        if (!(flags & MPV_RENDER_UPDATE_FRAME) || !fbo_ || !context_->makeCurrent(surface_.get()))
            return false;
        mpv_opengl_fbo target{int(fbo_->handle()), frameSize_.width(), frameSize_.height(), 0};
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
        if (!texturesShared_)
            frameImage_ = fbo_->toImage();
        context_->doneCurrent();
        hasFrame_ = true;
        ++framesRendered_;
    }
    emit frameReady();
    return true;
}

} // namespace orvane
