#pragma once

#include "platform/color/Color.h"

#include <QList>

namespace platform::color {

// The six preset accent colours, the default first.
inline QList<Color> accentPalette()
{
    return {Color::fromHex(0x0A84FF), Color::fromHex(0xFF375F), Color::fromHex(0xFF0080),
            Color::fromHex(0xBF5AF2), Color::fromHex(0xFFB100), Color::fromHex(0x009373)};
}

} // namespace platform::color
