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

QString playlistDiagnostic(QStringView tag, const QString& message)
{
    return debugQuoted(tag) + u' ' + debugQuoted(platform::net::redactedUrlsInText(message));
}

QString lineMessage(QStringView prefix, qsizetype lineNumber, std::string_view line)
{
    return prefix.toString() + QString::number(lineNumber) + QStringLiteral(": ") + utf8::toQString(line);
}

} // namespace model
