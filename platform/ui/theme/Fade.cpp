#include "platform/ui/theme/Fade.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <algorithm>

namespace ui {

Fade::Fade(QWidget* widget) : QObject(widget), widget_(widget)
{
    setObjectName(QStringLiteral("ui::Fade"));
}

Fade* Fade::of(QWidget* widget)
{
    if (auto* existing = widget->findChild<Fade*>(QStringLiteral("ui::Fade"), Qt::FindDirectChildrenOnly))
        return existing;
    return new Fade(widget);
}

void Fade::set(QWidget* widget, qreal opacity)
{
    Animation::animate(of(widget), "opacity", opacity, 0);
}

void Fade::to(QWidget* widget, qreal end, int durationMs, Animation::Curve curve, std::function<void()> done)
{
    Animation::animate(of(widget), "opacity", end, durationMs, curve, std::move(done));
}

QGraphicsOpacityEffect* Fade::effect() const
{
    return qobject_cast<QGraphicsOpacityEffect*>(widget_->graphicsEffect());
}

void Fade::setOpacity(qreal opacity)
{
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    QGraphicsOpacityEffect* drawing = effect();
    if (opacity_ >= 1) {
        // Removing the effect drops the picture it kept, so nothing of it can show again.
        if (drawing)
            widget_->setGraphicsEffect(nullptr);
        return;
    }
    if (drawing) {
        drawing->setOpacity(opacity_);
        return;
    }
    drawing = new QGraphicsOpacityEffect(widget_);
    drawing->setOpacity(opacity_);
    widget_->setGraphicsEffect(drawing);
}

} // namespace ui
