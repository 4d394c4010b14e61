#include "platform/net/RedactedText.h"

#include "platform/net/HttpClient.h"

#include <QUrl>

namespace platform::net {

static bool isSchemeChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'
        || c == u'.';
}

static bool endsUrl(QChar c)
{
    return c.isSpace() || c == u'"' || c == u'\'' || c == u'<' || c == u'>';
}

QString redactedUrlsInText(const QString& text)
{
    qsizetype separator = text.indexOf(u"://");
    if (separator < 0)
        return text;
    QString out;
    qsizetype copied = 0;
    while (separator >= 0) {
        qsizetype begin = separator;
        while (begin > copied && isSchemeChar(text[begin - 1]))
            --begin;
        qsizetype end = separator + 3;
        while (end < text.size() && !endsUrl(text[end]))
            ++end;
        if (begin < separator) {
            const QUrl url(text.mid(begin, end - begin), QUrl::TolerantMode);
            out += QStringView(text).mid(copied, begin - copied);
            out += url.isValid() ? redactedUrl(url) : QStringLiteral("***");
            copied = end;
        }
        separator = text.indexOf(u"://", end);
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace platform::net
