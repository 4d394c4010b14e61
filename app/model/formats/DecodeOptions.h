#pragma once

#include <QString>

#include <functional>

namespace model {

// The setting that limits how large a playlist body may be (bytes); 512 MiB by default.
inline const QString playlistSizeLimitKey = QStringLiteral("com.qazu.iptv.PlaylistSizeLimit");
inline constexpr qint64 defaultPlaylistSizeLimit = 512LL * 1024 * 1024;

// Where the readers' notes on lines they could not use go. Each note is one finished line of text.
using DiagnosticSink = std::function<void(const QString& line)>;

// Writes a note to the debug level of the "corp.velquin.zuml.PlaylistReader" log category, which
// is off unless the logging rules turn it on: a playlist line can name a stream with its
// account's credentials in the path.
void writeDiagnosticToLog(const QString& line);
// Writes a note about a whole body, which names no line and no address, to the info level of
// that category.
void writeNoteToLog(const QString& line);

struct DecodeOptions {
    qint64 maxBytes = defaultPlaylistSizeLimit;
    DiagnosticSink diagnostics = writeDiagnosticToLog;
    DiagnosticSink notes = writeNoteToLog; // about the whole body (see playlistText)

    // The limit from the settings store; the log sink when its debug level is on, else none
    // (no note is even built).
    static DecodeOptions fromSettings();
};

} // namespace model
