#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ui {

// The device kind behind per-device values. A desktop takes the tablet's values.
struct Device {
    enum class Idiom { Phone, Pad, TV };
    static Idiom idiom() { return Idiom::Pad; }
    static QString idiomName(); // "iPad" here
    // Regular width: the window (or the key window) is at least this wide.
    static constexpr int regularWidth = 600;
    static bool isRegularWidth(const QWidget* context = nullptr);
};

// The value for the current device kind, or the default when none was given for it.
template <typename T>
T conditionalLayout(T defaultValue, std::optional<T> phone = std::nullopt, std::optional<T> pad = std::nullopt,
                    std::optional<T> tv = std::nullopt)
{
    switch (Device::idiom()) {
    case Device::Idiom::Phone: return phone.value_or(defaultValue);
    case Device::Idiom::Pad: return pad.value_or(defaultValue);
    case Device::Idiom::TV: return tv.value_or(defaultValue);
    }
    return defaultValue;
}

inline void conditionalAction(const std::function<void()>& phone, const std::function<void()>& pad)
{
    switch (Device::idiom()) {
    case Device::Idiom::Phone: if (phone) phone(); break;
    case Device::Idiom::Pad: if (pad) pad(); break;
    case Device::Idiom::TV: break;
    }
}

// The first value on a tablet in a regular-width window, else the second.
template <typename T>
T regularPadLayout(T regular, T otherwise, const QWidget* context = nullptr)
{
    return Device::idiom() == Device::Idiom::Pad && Device::isRegularWidth(context) ? regular : otherwise;
}

} // namespace ui
