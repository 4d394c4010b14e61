#include "Orvane/video/MPVSoftwareViewController.h"

#include "Orvane/engine/MPVError.h"
#include "Orvane/player/MPVPlayer.h"

#include <QPainter>

namespace orvane {

MPVSoftwareViewController::MPVSoftwareViewController(MPVPlayer& player, QWidget* parent)
    : QWidget(parent), player_(&player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MPVSoftwareViewController::~MPVSoftwareViewController() { teardown(); }

void MPVSoftwareViewController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void MPVSoftwareViewController::loadViewIfNeeded()
{
    if (loaded_)
        return;
    loaded_ = true;
    auto engine = player_->mpv();
    if (!engine->initialize()) {
        errorText_ = MPVError::errorOpen().errorDescription();
        return;
    }
    engine->startUp(MPV::playbackOptions());
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    const auto status = engine->withHandle([&](mpv_handle* h) { return mpv_render_context_create(&renderContext_, h, params); });
    if (!status || *status < 0) {
        renderContext_ = nullptr;
        errorText_ = tr("The video output could not be started");
        player_->info()->setError(MPVError::error(errorText_));
    } else {
        mpv_render_context_set_update_callback(renderContext_, &MPVSoftwareViewController::onUpdate, this);
    }
    engine->installWakeupCallback();
}

void MPVSoftwareViewController::onUpdate(void* context)
{
    auto* self = static_cast<MPVSoftwareViewController*>(context);
    if (self->renderPending_.exchange(true))
        return;
    QMetaObject::invokeMethod(self, [self] { self->render(); }, Qt::QueuedConnection);
}

void MPVSoftwareViewController::render()
{
    renderPending_ = false;
    if (!renderContext_ || !(mpv_render_context_update(renderContext_) & MPV_RENDER_UPDATE_FRAME))
        return;
    // The picture at the widget's pixel size: the engine scales and letterboxes it.
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize().expandedTo(QSize(2, 2));
    if (frame_.size() != size)
        frame_ = QImage(size, QImage::Format_RGB32);
    int dimensions[2] = {size.width(), size.height()};
    char format[] = "bgr0"; // the byte order of Format_RGB32 on little-endian machines
    size_t stride = size_t(frame_.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, dimensions},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, frame_.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(renderContext_, params) >= 0) {
        ++framesRendered_;
        update();
    }
}

void MPVSoftwareViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull())
        painter.drawImage(rect(), frame_);
    else if (!errorText_.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, errorText_);
    }
}

void MPVSoftwareViewController::teardown()
{
    if (renderContext_) {
        mpv_render_context_set_update_callback(renderContext_, nullptr, nullptr);
        mpv_render_context_free(renderContext_);
        renderContext_ = nullptr;
    }
    if (player_ && loaded_) {
        loaded_ = false;
        player_->quit();
    }
}

} // namespace orvane
