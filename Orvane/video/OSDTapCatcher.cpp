#include "Orvane/video/OSDTapCatcher.h"

#include <QMouseEvent>

namespace orvane {

OSDTapCatcher::OSDTapCatcher(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // It draws nothing, so it takes no part in paints: the frames painted beneath never reach it.
    setUpdatesEnabled(false);
    setMouseTracking(true);
}

void OSDTapCatcher::mousePressEvent(QMouseEvent* event)
{
    clickPending_ = event->button() == Qt::LeftButton;
    event->accept();
}

void OSDTapCatcher::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = clickPending_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    clickPending_ = false;
    if (click)
        emit tapped();
}

void OSDTapCatcher::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    emit pointerMoved();
}

} // namespace orvane
