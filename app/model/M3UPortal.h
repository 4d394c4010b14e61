#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace M3U {

// An M3U or plain-text source about to be added: its address (a remote URL, or the file URL of
// a picked file), the bytes of a picked file, and the title of the new playlist. Transient.
struct Portal {
    QUrl url;
    std::optional<QByteArray> data;
    QString title;
};

} // namespace M3U
