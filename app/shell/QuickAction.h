#pragma once

#include <QString>

#include <optional>

namespace shell {

// The launcher's quick actions (the desktop file's actions, `mirelo --action=<type>`): each opens
// one of the forms that add a source.
enum class QuickAction {
    newM3U, // "New Playlist" with an address
    newXTC, // "New Xtream Codes"
    newSTB, // "New Stalker Portal"
};

// The action of a type name ("NewM3UAction", "NewXTCAction", "NewSTBAction"); none for any other.
std::optional<QuickAction> quickAction(const QString& type);
QString typeName(QuickAction action);

} // namespace shell
