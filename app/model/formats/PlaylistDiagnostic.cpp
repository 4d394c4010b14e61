#include "app/model/formats/PlaylistDiagnostic.h"

#include "app/model/formats/Utf8Text.h"

#include "platform/net/RedactedText.h"

namespace model {

static QString debugQuoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\0': out += u"\\0"; break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\u{%1}").arg(QString::number(c.unicode(), 16).toUpper());
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

QString playlistDiagnostic(QStringView tag, const QString& message, const QStringList& secrets)
{
    // Cut after redaction: a cut address could keep part of a credential that redaction no
    // longer recognises.
    QString shown = platform::net::redactedUrlsInText(message, secrets);
    if (shown.size() > maxDiagnosticMessage) {
        qsizetype end = maxDiagnosticMessage - 1;
        if (shown[end].isLowSurrogate())
            --end;
        shown = shown.left(end) + u'\u2026';
    }
    return debugQuoted(tag) + u' ' + debugQuoted(shown);
}

QString lineMessage(QStringView prefix, qsizetype lineNumber, std::string_view line)
{
    constexpr std::size_t maxLineBytes = 64 * 1024;
    if (line.size() > maxLineBytes) {
        std::size_t end = maxLineBytes;
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            --end; // not inside a character
        line = line.substr(0, end);
    }
    return prefix.toString() + QString::number(lineNumber) + QStringLiteral(": ") + utf8::toQString(line);
}

} // namespace model
