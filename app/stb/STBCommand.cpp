/*
 * Cuts a play command at its last blank and parses what follows in strict mode, so an address Qt
 * would have to repair yields none.
 */
#include "app/stb/STBCommand.h"

namespace STB {

QString commandAddressText(const QString& cmd)
{
    const qsizetype blank = cmd.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? cmd : cmd.mid(blank + 1);
}

std::optional<QUrl> urlFromCmd(const QString& cmd)
{
    const QString text = commandAddressText(cmd);
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace STB
