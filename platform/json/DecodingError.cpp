#include "platform/json/DecodingError.h"

namespace platform::json {

namespace {
std::string composeMessage(DecodingError::Kind kind, const QString& path, const QString& detail)
{
    QString text = DecodingError::kindName(kind);
    if (!path.isEmpty())
        text += QStringLiteral(" at ") + path;
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text.toStdString();
}
} // namespace

DecodingError::DecodingError(Kind kind, QString codingPath, QString detail)
    : std::runtime_error(composeMessage(kind, codingPath, detail))
    , kind_(kind)
    , codingPath_(std::move(codingPath))
    , detail_(std::move(detail))
{
}

QString DecodingError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case Kind::ValueNotFound:
        return QStringLiteral("Value not found");
    case Kind::KeyNotFound:
        return QStringLiteral("Key not found");
    case Kind::DataCorrupted:
        return QStringLiteral("Data corrupted");
    }
    return {};
}

} // namespace platform::json
