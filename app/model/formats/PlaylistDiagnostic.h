#pragma once

#include <QString>
#include <QStringList>

#include <string_view>

namespace model {

// The longest message a diagnostic keeps, in characters, after redaction; a longer one is cut
// and ends in "…".
inline constexpr qsizetype maxDiagnosticMessage = 300;

// One diagnostic line of a playlist reader: the tag and the message, each in the quoted debug
// form of a text (`"[m3u]" "error decode on line 3: #EXTX"`), with every URL in the message
// redacted so no credential reaches a log. `secrets` are the credentials of the playlist's
// account (see platform::net::credentialsIn), hidden where they stand in a path.
QString playlistDiagnostic(QStringView tag, const QString& message, const QStringList& secrets = {});

// The message for a line of a playlist: `prefix`, the line number, ": " and the line, of which
// only the first 64 KiB are read (a line can be a whole file).
QString lineMessage(QStringView prefix, qsizetype lineNumber, std::string_view line);

} // namespace model
