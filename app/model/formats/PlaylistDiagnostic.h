#pragma once

#include <QString>

#include <string_view>

namespace model {

// One diagnostic line of a playlist reader: the tag and the message, each in the quoted debug
// form of a text (`"[m3u]" "error decode on line 3: #EXTX"`), with every URL in the message
// redacted so no credential reaches a log.
QString playlistDiagnostic(QStringView tag, const QString& message);

// The message for a line of a playlist: `prefix`, the line number, ": " and the line.
QString lineMessage(QStringView prefix, qsizetype lineNumber, std::string_view line);

} // namespace model
