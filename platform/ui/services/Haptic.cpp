#include "platform/ui/services/Haptic.h"

namespace ui {

namespace {
Haptic::Engine* installed = nullptr;
} // namespace

void Haptic::impact(Style style)
{
    if (installed)
        installed->impact(style);
}

void Haptic::impact(Style style, qreal intensity)
{
    if (installed)
        installed->impactAtIntensity(style, intensity);
}

void Haptic::setEngine(Engine* engine) { installed = engine; }

} // namespace ui
