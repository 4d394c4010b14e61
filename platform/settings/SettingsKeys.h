#pragma once

#include "platform/settings/InterfaceStyle.h"
#include "platform/settings/PiPMode.h"

#include <QString>
#include <QtGlobal>

// The settings of the application and the player engine, each key once, with its default: the ones
// the settings pages edit and the screens, the shell and the engine read. Settings private to one
// owner (size limits, service addresses) stay beside their code. Each text is both the key in the
// store and the key of the change notification. A setting that a
// reader takes as optional (none when nothing readable is stored) says so; its default is the
// one a settings page shows.
//
//     AppDefaults<bool> epg{defaults::epgEnabled, keys::epgEnabled};
namespace platform::settings::keys {

// Application
inline const QString mainAppColor = QStringLiteral("com.qazu.main.AppColor");                       // Color (0xRRGGBB)
inline const QString mainUserInterfaceStyle = QStringLiteral("com.qazu.main.UserInterfaceStyle");   // InterfaceStyle
inline const QString mainHasLaunchedOnce = QStringLiteral("com.qazu.main.HasLaunchedOnce");         // bool
inline const QString mainDeveloperMode = QStringLiteral("com.qazu.main.DeveloperMode");             // bool
inline const QString mainWindowGeometry = QStringLiteral("com.qazu.main.WindowGeometry");           // optional data (QWidget::saveGeometry)

// Channel playback
inline const QString mpvDeinterlace = QStringLiteral("com.qazu.mpv.Deinterlace"); // bool; optional for the player
inline const QString mpvUserAgent = QStringLiteral("com.qazu.mpv.UserAgent");     // text; optional for the player and send-to-TV
inline const QString mpvPiP = QStringLiteral("com.qazu.mpv.PiP");                 // PiPMode

// Playlists
inline const QString iptvDefaultChannelPlaylist = QStringLiteral("com.qazu.iptv.DefaultChannelPlaylist"); // optional URL
inline const QString iptvDefaultChannelPlaylistCategoryFilter =
    QStringLiteral("com.qazu.iptv.DefaultChannelPlaylistCategoryFilter"); // optional text
inline const QString iptvDefaultChannelPlaylistFavoriteFilter =
    QStringLiteral("com.qazu.iptv.DefaultChannelPlaylistFavoriteFilter");                   // bool
inline const QString iptvRefreshFrequency = QStringLiteral("com.qazu.iptv.RefreshFrequency"); // M3U::RefreshFrequency

// Programme guide
inline const QString epgEnabled = QStringLiteral("com.qazu.epg.Enabled");                         // bool
inline const QString epgNotificationEnabled = QStringLiteral("com.qazu.epg.NotificationEnabled"); // bool

// Player engine, read when an engine instance is made.
inline const QString globalMPVReconnect = QStringLiteral("global.mpv.reconnect");                      // bool
inline const QString globalMPVSubFont = QStringLiteral("global.mpv.subFont");                          // optional text
inline const QString globalMPVTrackSelectionAlang = QStringLiteral("global.mpv.TrackSelection.alang"); // optional text
inline const QString globalMPVTrackSelectionSlang = QStringLiteral("global.mpv.TrackSelection.slang"); // optional text

// The web service's request token: the shared AES key (16, 24 or 32 characters) and CBC
// initialisation vector (16 characters). Empty by default: no token is made without them.
inline const QString webServiceCipherKey = QStringLiteral("com.qazu.main.WebServiceCipherKey");
inline const QString webServiceCipherIV = QStringLiteral("com.qazu.main.WebServiceCipherIV");

} // namespace platform::settings::keys

// What a read gives when nothing readable is stored. The optional settings (the default playlist
// and its category filter, the subtitle font, the track languages) default to none.
namespace platform::settings::defaults {

inline constexpr qint64 mainAppColor = 0x0A84FF; // the first colour of the accent palette
inline constexpr InterfaceStyle mainUserInterfaceStyle = InterfaceStyle::unspecified;
inline constexpr bool mainHasLaunchedOnce = false;
inline constexpr bool mainDeveloperMode = false;

inline constexpr bool mpvDeinterlace = false;     // the player reads none instead
inline const QString mpvUserAgent{};               // the player and send-to-TV read none instead
inline constexpr PiPMode mpvPiP = PiPMode::automatically;

inline constexpr bool iptvDefaultChannelPlaylistFavoriteFilter = false;
inline constexpr double iptvRefreshFrequencyRawValue = 0; // M3U::RefreshFrequency::disabled

inline constexpr bool epgEnabled = true;
inline constexpr bool epgNotificationEnabled = true;

inline constexpr bool globalMPVReconnect = true;

} // namespace platform::settings::defaults
