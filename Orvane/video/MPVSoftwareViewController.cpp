/*
 * Plays a player's video in a plain widget by way of a software renderer and a child image
 * surface. The first show, or a direct load, starts the engine, then the renderer, then the
 * wake-up callback. The surface stays hidden unless the renderer starts, leaving the widget's own
 * black background and error text in view. Teardown ends the renderer before the player quits.
 */
#include "Orvane/video/MPVSoftwareViewController.h"

#include "Orvane/engine/MPVError.h"
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/video/MPVImageSurface.h"
#include "Orvane/video/MPVSoftwareRenderer.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orvane {

MPVSoftwareViewController::MPVSoftwareViewController(MPVPlayer& player, QWidget* parent)
    : QWidget(parent), player_(&player)
{
    // Qt no longer clears the background, so paintEvent must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    surface_ = new MPVImageSurface(this);
    surface_->hide(); // until the renderer runs
    layout->addWidget(surface_);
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
    // Set before anything can fail: a failed start is not retried on the next show, and teardown
    // still quits the player.
    loaded_ = true;
    auto engine = player_->mpv();
    if (!engine->initialize()) {
        errorText_ = MPVError::errorOpen().errorDescription();
        return;
    }
    engine->startUp(MPV::playbackOptions());
    QString error;
    renderer_ = MPVSoftwareRenderer::create(*engine, &error);
    if (!renderer_) {
        errorText_ = tr("The video output could not be started");
        player_->info()->setError(MPVError::error(errorText_));
    } else {
        surface_->setRenderer(renderer_.get(), true);
        surface_->show();
    }
    engine->installWakeupCallback();
}

QImage MPVSoftwareViewController::frame() const { return renderer_ ? renderer_->latestFrame() : QImage(); }

quint64 MPVSoftwareViewController::framesRendered() const { return renderer_ ? renderer_->framesRendered() : 0; }

void MPVSoftwareViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!errorText_.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, errorText_);
    }
}

void MPVSoftwareViewController::teardown()
{
    // The render context must be freed while the engine's handle still exists, so this comes
    // before quit.
    if (renderer_)
        renderer_->teardown();
    // The player may already be gone, and clearing loaded_ keeps the destructor from quitting it
    // twice.
    if (player_ && loaded_) {
        loaded_ = false;
        player_->quit();
    }
}

} // namespace orvane
