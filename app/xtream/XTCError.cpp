#include "app/xtream/XTCError.h"

#include <QStringList>

namespace XTC {

XTCError::XTCError(Kind kind, const QString& message, QList<StreamType> failed)
    : std::runtime_error(message.toStdString()), kind_(kind), failed_(std::move(failed))
{
}

XTCError XTCError::cannotGetCategories(QList<StreamType> failed)
{
    QStringList raw;
    for (StreamType type : failed)
        raw.append(rawValue(type));
    return XTCError(Kind::cannotGetCategories, QStringLiteral("Can not get categories ") + raw.join(QStringLiteral(", ")),
                    std::move(failed));
}

XTCError XTCError::invalidServer()
{
    return XTCError(Kind::invalidServer, QStringLiteral("Invalid server"));
}

XTCError XTCError::brokenEndpoint()
{
    return XTCError(Kind::brokenEndpoint, QStringLiteral("Broken Endpoint"));
}

} // namespace XTC
