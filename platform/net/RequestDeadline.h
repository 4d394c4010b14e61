#pragma once

#include <QString>

#include <chrono>

namespace platform::net {

// Who sends a request, for its whole-request deadline: a guide or a playlist is one large body
// that may take minutes; a portal call is one small answer.
enum class ClientKind { guide, playlist, xtream, portal };

// The settings that override the deadlines, in milliseconds.
namespace RequestDeadlineKey {
inline const QString guide = QStringLiteral("com.qazu.net.GuideDownloadDeadline");
inline const QString playlist = QStringLiteral("com.qazu.net.PlaylistDownloadDeadline");
inline const QString xtream = QStringLiteral("com.qazu.net.XtreamRequestDeadline");
inline const QString portal = QStringLiteral("com.qazu.net.PortalRequestDeadline");
} // namespace RequestDeadlineKey

// Ten minutes for guide and playlist downloads, one minute for each Xtream and portal call,
// unless the setting of that kind holds a positive number.
std::chrono::milliseconds requestDeadline(ClientKind kind);

} // namespace platform::net
