/*
 * Gives a picture-in-picture mode its display title and its JSON form, an object whose single key
 * names the mode and holds an empty object, as in {"disabled":{}}. decodePiPMode throws on
 * malformed input; pipModeFromJson turns that error into no value, the result JsonDefaultable
 * expects from its decoder.
 */
#include "platform/settings/PiPMode.h"

#include "platform/json/DecodingError.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace platform::settings {

namespace {
const QString automaticallyKey = QStringLiteral("automatically");
const QString disabledKey = QStringLiteral("disabled");

json::DecodingError typeMismatch(const QString& codingPath, const QString& detail)
{
    return json::DecodingError(json::DecodingError::Kind::TypeMismatch, codingPath, detail);
}
} // namespace

QString title(PiPMode mode)
{
    switch (mode) {
    case PiPMode::automatically:
        return QCoreApplication::translate("PiPMode", "Auto");
    case PiPMode::disabled:
        return QCoreApplication::translate("PiPMode", "Disabled");
    }
    return {};
}

QJsonValue pipModeToJson(const PiPMode& mode)
{
    return QJsonObject{{mode == PiPMode::automatically ? automaticallyKey : disabledKey, QJsonObject()}};
}

PiPMode decodePiPMode(const QJsonValue& json)
{
    if (!json.isObject())
        throw typeMismatch(QString(), QStringLiteral("expected an object"));
    const QJsonObject object = json.toObject();
    const bool automatically = object.contains(automaticallyKey);
    const bool disabled = object.contains(disabledKey);
    // Equal flags mean that neither key or both are present, and both cases are rejected. Other
    // keys are ignored: {"disabled":{},"x":1} still reads as disabled.
    if (automatically == disabled)
        throw typeMismatch(QString(), QStringLiteral("Invalid number of keys found, expected one."));
    const QString& key = automatically ? automaticallyKey : disabledKey;
    // The key must hold an object, so {"disabled":true} fails, with the key as the error's coding
    // path.
    if (!object.value(key).isObject())
        throw typeMismatch(key, QStringLiteral("expected an object"));
    return automatically ? PiPMode::automatically : PiPMode::disabled;
}

std::optional<PiPMode> pipModeFromJson(const QJsonValue& json)
{
    try {
        return decodePiPMode(json);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

} // namespace platform::settings
