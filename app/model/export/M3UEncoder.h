#pragma once

#include "app/model/EXTM3U.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "app/model/grouping/M3UCategory.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The two export formats, named by their MIME types. The comparison is plain equality: a type
// that merely derives from plain text is refused.
namespace M3UExportType {
inline const QString plainText = QStringLiteral("text/plain");
inline const QString m3uPlaylist = QStringLiteral("audio/x-mpegurl");
} // namespace M3UExportType

// Writes an extended M3U list: an optional "#EXTM3U" header, then one "#EXTINF" entry and its URL
// per channel, grouped as the loaded playlist groups them.
class M3UPlaylistEncoder {
public:
    QByteArray encode(const QList<M3U::Category>& categories, const std::optional<EXTM3U>& header) const;

    static QString headerLine(const QString& tvgURL);
    static QString extinfEntry(const M3U::Channel& channel);
};

// Writes the plain-text list: "group,#genre#" lines, each followed by its "title,URL" lines.
class TXTPlaylistEncoder {
public:
    QByteArray encode(const QList<M3U::Category>& categories) const;
};

// Turns channels back into playlist text for export. Recently deleted channels (pIndex -1) are
// left out. Line breaks inside titles, attribute values, URLs and group names become spaces, so
// an exported file has exactly the lines it was meant to have.
class M3UEncoder {
public:
    // Throws M3UError encodeTypeUnsupport for a type other than the two of M3UExportType.
    static QByteArray encode(const QList<M3U::Channel>& channels, const QString& type,
                             const std::optional<EXTM3U>& header = std::nullopt);
    // The header of a stored playlist's export: present only when its configuration's header
    // attributes name an "x-tvg-url".
    static std::optional<EXTM3U> exportHeader(const M3U::Playlist& playlist);
    static bool isSupportedType(const QString& type);
};
