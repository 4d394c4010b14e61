#include "platform/ui/services/Device.h"

#include "platform/ui/core/Window.h"

namespace ui {

QString Device::idiomName()
{
    switch (idiom()) {
    case Idiom::Phone: return QStringLiteral("iPhone");
    case Idiom::Pad: return QStringLiteral("iPad");
    case Idiom::TV: return QStringLiteral("AppleTV");
    }
    return QStringLiteral("iPad");
}

bool Device::isRegularWidth(const QWidget* context)
{
    const QWidget* window = context ? context->window() : Window::keyWindow();
    return !window || window->width() >= regularWidth;
}

} // namespace ui
