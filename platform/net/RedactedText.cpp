/*
 * Hides account credentials in addresses before they are logged or shown. redactedUrl strips the
 * user info, masks the query values and then the matching path segments; redactedUrlsInText finds
 * addresses in free text and passes each valid one through it. Segments are compared with the
 * caller's secrets and with a process-wide set that rememberCredentials fills, so a path redacted
 * before that call is checked against the caller's secrets alone.
 */
#include "platform/net/RedactedText.h"

#include <QSet>
#include <QUrlQuery>

#include <mutex>
#include <shared_mutex>

namespace platform::net {

namespace {

// Grows for the life of the process: values are added and none removed. Readers share the mutex
// and a writer takes it alone, so redactions on several threads do not block each other.
struct KnownCredentials {
    std::shared_mutex mutex;
    QSet<QString> values;
};

KnownCredentials& knownCredentials()
{
    static KnownCredentials known;
    return known;
}

bool isCredential(const QString& segment, const QStringList& secrets)
{
    // A path that starts with "/" splits into an empty first segment, which must stay even if the
    // secrets hold an empty text.
    if (segment.isEmpty())
        return false;
    if (secrets.contains(segment))
        return true;
    KnownCredentials& known = knownCredentials();
    std::shared_lock lock(known.mutex);
    return known.values.contains(segment);
}

QString redactedPath(const QUrl& url, const QStringList& secrets)
{
    // Split while still encoded and decoded per segment: a password "a/b" travels as "a%2Fb" and
    // must stay one segment to match.
    QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    for (QString& segment : segments)
        if (isCredential(QUrl::fromPercentEncoding(segment.toLatin1()), secrets))
            segment = QStringLiteral("***");
    return segments.join(u'/');
}

bool isSchemeChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'
        || c == u'.';
}

bool endsUrl(QChar c)
{
    return c.isSpace() || c == u'"' || c == u'\'' || c == u'<' || c == u'>';
}

} // namespace

QString redactedUrl(const QUrl& url, const QStringList& secrets)
{
    QUrl shown = url.adjusted(QUrl::RemoveUserInfo);
    if (shown.hasQuery()) {
        QUrlQuery query(shown);
        auto items = query.queryItems(QUrl::FullyEncoded);
        for (auto& item : items)
            item.second = QStringLiteral("***");
        query.setQueryItems(items);
        shown.setQuery(query);
    }
    shown.setPath(redactedPath(shown, secrets), QUrl::TolerantMode);
    return shown.toString(QUrl::FullyEncoded);
}

QString redactedUrlsInText(const QString& text, const QStringList& secrets)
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
            out += url.isValid() ? redactedUrl(url, secrets) : QStringLiteral("***");
            copied = end;
        }
        separator = text.indexOf(u"://", end);
    }
    out += QStringView(text).mid(copied);
    return out;
}

QStringList credentialsIn(const QUrl& accountURL)
{
    QStringList found{accountURL.userName(QUrl::FullyDecoded), accountURL.password(QUrl::FullyDecoded)};
    const QUrlQuery query(accountURL);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        const QString key = name.toLower();
        if (key == QLatin1String("username") || key == QLatin1String("password") || key == QLatin1String("mac")
            || key == QLatin1String("token")) {
            found.append(value);
            // Servers that read the query as a form take "+" for a blank.
            if (value.contains(u'+'))
                found.append(QString(value).replace(u'+', u' '));
        }
    }
    // QString() also equals an empty text, so an absent user name or password leaves no entry.
    found.removeAll(QString());
    return found;
}

void rememberCredentials(const QStringList& secrets)
{
    KnownCredentials& known = knownCredentials();
    std::unique_lock lock(known.mutex);
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            known.values.insert(secret);
}

} // namespace platform::net
