#include "platform/ui/theme/NamedColor.h"

#include "platform/ui/theme/Theme.h"

#include <utility>

namespace ui {

std::optional<QColor> namedColor(QStringView name)
{
    const Theme& theme = Theme::shared();
    if (name == u"AccentColor")
        return theme.accentColor();
    const Palette& shown = theme.palette();
    const std::pair<QStringView, const QColor*> named[] = {
        {u"background", &shown.background},
        {u"secondaryBackground", &shown.secondaryBackground},
        {u"groupedBackground", &shown.groupedBackground},
        {u"secondaryGroupedBackground", &shown.secondaryGroupedBackground},
        {u"label", &shown.label},
        {u"secondaryLabel", &shown.secondaryLabel},
        {u"tertiaryLabel", &shown.tertiaryLabel},
        {u"quaternaryLabel", &shown.quaternaryLabel},
        {u"separator", &shown.separator},
        {u"fill", &shown.fill},
        {u"secondaryFill", &shown.secondaryFill},
        {u"barBackground", &shown.barBackground},
        {u"dimming", &shown.dimming},
        {u"destructive", &shown.destructive},
        {u"systemGray", &shown.systemGray},
        {u"lightGray", &shown.lightGray},
    };
    for (const auto& [colorName, color] : named)
        if (colorName == name)
            return *color;
    return std::nullopt;
}

} // namespace ui
