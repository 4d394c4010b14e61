#pragma once

#include <QColor>
#include <QStringView>

#include <optional>

namespace ui {

// The application's named colours as the shared theme now shows them: "AccentColor" and each
// colour of the palette under its field's name ("label", "secondaryFill", …). Nothing for any
// other name; names are matched exactly.
std::optional<QColor> namedColor(QStringView name);

} // namespace ui
