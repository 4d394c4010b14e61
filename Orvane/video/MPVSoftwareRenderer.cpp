#include "Orvane/video/MPVSoftwareRenderer.h"

#include "Orvane/engine/MPV.h"
#include "Orvane/video/RenderThread.h"

#include <QElapsedTimer>

#include <cstdlib>

namespace orvane {

namespace {
// The engine's scalers work in 64-byte steps: lines and the first pixel on such a boundary keep
// it off its slow path, which copies the whole frame.
QImage alignedImage(QSize size)
{
    constexpr qsizetype alignment = 64;
    const qsizetype stride = (qsizetype(size.width()) * 4 + alignment - 1) / alignment * alignment;
    void* data = std::aligned_alloc(alignment, size_t(stride) * size_t(size.height()));
    if (!data)
        return {};
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), stride, QImage::Format_RGB32,
                  [](void* pixels) { std::free(pixels); }, data);
}
} // namespace

MPVSoftwareRenderer::MPVSoftwareRenderer() = default;

std::unique_ptr<MPVSoftwareRenderer> MPVSoftwareRenderer::create(MPV& engine, QString* error)
{
    std::unique_ptr<MPVSoftwareRenderer> renderer(new MPVSoftwareRenderer);
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    const auto status = engine.withHandle([&](mpv_handle* h) {
        return mpv_render_context_create(&renderer->renderContext_, h, params);
    });
    if (!status || *status < 0) {
        if (error)
            *error = QStringLiteral("failed to initialize mpv software renderer");
        renderer->renderContext_ = nullptr;
        renderer->tornDown_ = true;
        return nullptr;
    }
    renderer->renderThread_ = std::make_unique<RenderThread>(QStringLiteral("mpv/render"), true);
    mpv_render_context_set_update_callback(renderer->renderContext_, &MPVSoftwareRenderer::onUpdate, renderer.get());
    return renderer;
}

MPVSoftwareRenderer::~MPVSoftwareRenderer() { teardown(); }

void MPVSoftwareRenderer::teardown()
{
    if (tornDown_)
        return;
    tornDown_ = true;
    {
        // Waits for a render in progress; renders still queued find no context.
        std::lock_guard lock(displayLock_);
        if (renderContext_) {
            mpv_render_context_set_update_callback(renderContext_, nullptr, nullptr);
            mpv_render_context_free(renderContext_);
            renderContext_ = nullptr;
        }
    }
    if (renderThread_) {
        renderThread_->stop();
        renderThread_.reset();
    }
}

void MPVSoftwareRenderer::onUpdate(void* context)
{
    static_cast<MPVSoftwareRenderer*>(context)->requestRender();
}

void MPVSoftwareRenderer::requestRender()
{
    if (renderPending_.exchange(true))
        return; // one render is already on its way
    if (renderThread_)
        renderThread_->post([this] { render(); });
}

void MPVSoftwareRenderer::setFrameSize(QSize size)
{
    {
        std::lock_guard frames(frameLock_);
        if (size.isEmpty() || size == frameSize_)
            return;
        frameSize_ = size;
    }
    redrawWanted_ = true;
    requestRender();
}

QSize MPVSoftwareRenderer::frameSize() const
{
    std::lock_guard frames(frameLock_);
    return frameSize_;
}

QImage MPVSoftwareRenderer::latestFrame() const
{
    std::lock_guard frames(frameLock_);
    return latest_ >= 0 ? images_[latest_] : QImage();
}

void MPVSoftwareRenderer::render()
{
    renderPending_ = false;
    {
        std::lock_guard lock(displayLock_);
        if (!renderContext_)
            return;
        const bool newFrame = mpv_render_context_update(renderContext_) & MPV_RENDER_UPDATE_FRAME;
        const bool redraw = redrawWanted_.exchange(false);
        int slot = -1;
        QSize size;
        {
            std::lock_guard frames(frameLock_);
            // A new size redraws the frame on screen; before the first frame there is none.
            if (!newFrame && !(redraw && latest_ >= 0))
                return;
            size = frameSize_;
            // An image a surface still holds is shared: drawing into it would copy it.
            for (int i = 0; i < int(images_.size()) && slot < 0; ++i)
                if (i != latest_ && (images_[i].isNull() || images_[i].isDetached()))
                    slot = i;
        }
        if (size.isEmpty() || slot < 0)
            return;
        // Only this thread writes an image that is not the latest, and no surface holds it.
        QImage& image = images_[slot];
        if (image.size() != size)
            image = alignedImage(size);
        if (image.isNull())
            return;
        int dimensions[2] = {size.width(), size.height()};
        char format[] = "bgr0"; // the byte order of Format_RGB32 on little-endian machines
        size_t stride = size_t(image.bytesPerLine());
        int blockForTargetTime = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SW_SIZE, dimensions},
            {MPV_RENDER_PARAM_SW_FORMAT, format},
            {MPV_RENDER_PARAM_SW_STRIDE, &stride},
            {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        QElapsedTimer timer;
        timer.start();
        const int status = mpv_render_context_render(renderContext_, params);
        renderMicroseconds_ += quint64(timer.nsecsElapsed() / 1000);
        if (status < 0)
            return;
        {
            std::lock_guard frames(frameLock_);
            latest_ = slot; // a frame the surfaces have not shown yet gives way to this one
        }
        ++framesRendered_;
    }
    emit frameReady();
}

} // namespace orvane
