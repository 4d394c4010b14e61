#pragma once

#include "platform/settings/AppDefaultableValue.h"

#include <QJsonValue>
#include <QMetaType>
#include <QString>

#include <array>
#include <optional>

namespace platform::settings {

// Whether channel playback may go into picture-in-picture. Stored as a one-member JSON object
// naming the case ({"automatically":{}} or {"disabled":{}}), which every reader of the setting shares.
enum class PiPMode { automatically, disabled };

inline constexpr std::array<PiPMode, 2> allPiPModes{PiPMode::automatically, PiPMode::disabled};

// "Auto" or "Disabled", translated.
QString title(PiPMode mode);

QJsonValue pipModeToJson(const PiPMode& mode);
// Throws json::DecodingError (a type mismatch) unless the value is an object with exactly one
// member named after a case whose value is an object; members of other names are ignored.
PiPMode decodePiPMode(const QJsonValue& json);
// The same, with nothing instead of an error: what a settings read wants.
std::optional<PiPMode> pipModeFromJson(const QJsonValue& json);

template <>
struct AppDefaultableValue<PiPMode> : JsonDefaultable<PiPMode, &pipModeToJson, &pipModeFromJson> {};

} // namespace platform::settings

Q_DECLARE_METATYPE(platform::settings::PiPMode)
