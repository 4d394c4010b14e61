#pragma once

#include <QString>
#include <QStringList>

// The guide's own settings keys.
namespace EPG::SettingsKey {
// The public XMLTV service whose five regional feeds are eight hours ahead: its base URL and host
// name. Empty by default, which turns the time shift off.
inline const QString publicServiceBaseURL = QStringLiteral("com.qazu.epg.PublicServiceBaseURL");
inline const QString publicServiceHost = QStringLiteral("com.qazu.epg.PublicServiceHost");
// The most bytes a downloaded guide may unpack to (2 GiB by default).
inline const QString maxUnpackedBytes = QStringLiteral("com.qazu.epg.MaxUnpackedBytes");
} // namespace EPG::SettingsKey

namespace EPG {
// The feed paths of the public service, in the order they are tested.
inline const QStringList publicServiceFeedPaths{
    QStringLiteral("/xmltv/epg_HK"), QStringLiteral("/xmltv/epg_MY"), QStringLiteral("/xmltv/epg_TW"),
    QStringLiteral("/xmltv/epg_SG"), QStringLiteral("/xmltv/epg_CN")};
inline constexpr qint64 publicServiceTimeShiftSeconds = -28800;
inline constexpr qint64 defaultMaxUnpackedBytes = 2LL * 1024 * 1024 * 1024;
} // namespace EPG
