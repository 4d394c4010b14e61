#include "Orvane/video/OSDFadingView.h"

#include "platform/ui/theme/Animation.h"

namespace orvane {

OSDFadingView::OSDFadingView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void OSDFadingView::setOpacity(qreal opacity)
{
    if (opacity_ == opacity)
        return;
    opacity_ = opacity;
    applyVisibility();
    update();
}

void OSDFadingView::fadeTo(qreal opacity, int durationMs, bool spring)
{
    // A fade already on its way there keeps its pace.
    if (targetOpacity_ == opacity)
        return;
    targetOpacity_ = opacity;
    ui::Animation::animate(this, "opacity", opacity, durationMs,
                           spring ? ui::Animation::Curve::CriticalSpring : ui::Animation::Curve::Linear);
}

void OSDFadingView::setLayerOpacity(qreal opacity)
{
    if (layerOpacity_ == opacity)
        return;
    layerOpacity_ = opacity;
    applyVisibility();
    update();
}

void OSDFadingView::setPresent(bool present)
{
    if (present_ == present)
        return;
    present_ = present;
    applyVisibility();
}

void OSDFadingView::applyVisibility()
{
    const bool shown = present_ && effectiveOpacity() > 0;
    if (isHidden() == shown)
        setVisible(shown);
}

} // namespace orvane
