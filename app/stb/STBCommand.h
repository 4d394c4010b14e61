#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A portal's play command is a player word, a blank and an address ("ffmpeg http://…"), or the
// address alone.
namespace STB {

// The text after the last single blank; the whole command when it has none, "" when it ends in
// a blank. Other white space does not split and nothing is trimmed.
QString commandAddressText(const QString& cmd);

// That text parsed as a URL; none when it is empty or does not parse.
std::optional<QUrl> urlFromCmd(const QString& cmd);

} // namespace STB
