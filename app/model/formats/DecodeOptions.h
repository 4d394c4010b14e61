#pragma once

#include <QString>

#include <functional>

namespace model {

// The setting that limits how large a playlist body may be (bytes); 512 MiB by default.
inline const QString playlistSizeLimitKey = QStringLiteral("com.qazu.iptv.PlaylistSizeLimit");
inline constexpr qint64 defaultPlaylistSizeLimit = 512LL * 1024 * 1024;

// Where the readers' notes on lines they could not use go. Each note is one finished line of text.
using DiagnosticSink = std::function<void(const QString& line)>;

// Writes a note to the standard output, as the playlist readers always have.
void writeDiagnosticToStandardOutput(const QString& line);

struct DecodeOptions {
    qint64 maxBytes = defaultPlaylistSizeLimit;
    DiagnosticSink diagnostics = writeDiagnosticToStandardOutput;

    // The limit from the settings store; the standard-output sink.
    static DecodeOptions fromSettings();
};

} // namespace model
