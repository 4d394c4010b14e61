#pragma once

#include <QString>

// The settings keys of the foundation and the player engine. Each text is both the key in the
// store and the key of the change notification. Other owners keep their keys next to their code.
namespace platform::settings::keys {

// Player engine, read when an engine instance is made.
inline const QString globalMPVReconnect = QStringLiteral("global.mpv.reconnect");                       // bool, default true
inline const QString globalMPVSubFont = QStringLiteral("global.mpv.subFont");                           // optional text
inline const QString globalMPVTrackSelectionAlang = QStringLiteral("global.mpv.TrackSelection.alang");  // optional text
inline const QString globalMPVTrackSelectionSlang = QStringLiteral("global.mpv.TrackSelection.slang");  // optional text
// The user agent for channels that name none of their own; read as optional text (a stored
// empty text counts), written by the network settings page.
inline const QString mpvUserAgent = QStringLiteral("com.qazu.mpv.UserAgent");

// The accent colour, a 0xRRGGBB integer.
inline const QString appColor = QStringLiteral("com.qazu.main.AppColor");

// The web service's request token: the shared AES key (16, 24 or 32 characters) and CBC
// initialisation vector (16 characters). Empty by default: no token is made without them.
inline const QString webServiceCipherKey = QStringLiteral("com.qazu.main.WebServiceCipherKey");
inline const QString webServiceCipherIV = QStringLiteral("com.qazu.main.WebServiceCipherIV");

} // namespace platform::settings::keys
