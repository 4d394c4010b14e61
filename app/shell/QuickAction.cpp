/*
 * Turns quick actions into type names and back; the lookup compares with the names typeName gives,
 * so the match is exact, including case.
 */
#include "app/shell/QuickAction.h"

namespace shell {

std::optional<QuickAction> quickAction(const QString& type)
{
    // A new action must join this list too, or its name is not recognised.
    for (QuickAction action : {QuickAction::newM3U, QuickAction::newXTC, QuickAction::newSTB})
        if (type == typeName(action))
            return action;
    return std::nullopt;
}

QString typeName(QuickAction action)
{
    switch (action) {
    case QuickAction::newM3U: return QStringLiteral("NewM3UAction");
    case QuickAction::newXTC: return QStringLiteral("NewXTCAction");
    case QuickAction::newSTB: return QStringLiteral("NewSTBAction");
    }
    return {};
}

} // namespace shell
