/*
 * Builds and takes apart URL paths and queries with one strict percent-encoding. Additions are
 * encoded first, joined to the URL's fully encoded text and set back in tolerant mode, so
 * delimiters inside a value stay data. Reading goes the other way: the encoded query is split
 * first and its parts decoded afterwards.
 */
#include "platform/net/QueryEncoder.h"

#include <QByteArray>

namespace platform::net {

namespace {
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

QUrl withEncodedPath(const QUrl& url, const QString& encodedPath)
{
    QUrl result = url;
    // Tolerant mode keeps our "%XX" sequences as they are.
    result.setPath(encodedPath, QUrl::TolerantMode);
    return result;
}
} // namespace

QString QueryEncoder::encode(QStringView text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString encoded;
    // Room for the worst case, where each UTF-8 byte becomes three characters.
    encoded.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isUnreserved(c)) {
            encoded.append(QLatin1Char(c));
        } else {
            // A plain char may be signed, and a negative value would index outside hex. For "é"
            // the bytes C3 A9 give "%C3%A9": C3 splits into 12 and 3, the digits C and 3.
            const auto byte = static_cast<unsigned char>(c);
            encoded.append(QLatin1Char('%'));
            encoded.append(QLatin1Char(hex[byte >> 4]));
            encoded.append(QLatin1Char(hex[byte & 0x0F]));
        }
    }
    return encoded;
}

QString QueryEncoder::decode(QStringView text)
{
    // A "+" stays a plus; only "%20" becomes a space.
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QUrl QueryEncoder::appendingPathSegment(const QUrl& url, QStringView segment)
{
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/'))
        path.append(u'/');
    // A slash within the segment becomes "%2F", so it stays one segment: "/a" with "b/c" gives
    // "/a/b%2Fc".
    path.append(encode(segment));
    return withEncodedPath(url, path);
}

QUrl QueryEncoder::appendingPathExtension(const QUrl& url, QStringView extension)
{
    if (extension.isEmpty())
        return url;
    QString path = url.path(QUrl::FullyEncoded);
    path.append(u'.');
    path.append(encode(extension));
    return withEncodedPath(url, path);
}

QUrl QueryEncoder::appendingQueryItem(const QUrl& url, QStringView name, QStringView value)
{
    QString query = url.query(QUrl::FullyEncoded);
    if (url.hasQuery())
        query.append(u'&');
    query.append(encode(name));
    query.append(u'=');
    query.append(encode(value));
    QUrl result = url;
    result.setQuery(query, QUrl::TolerantMode);
    return result;
}

QUrl QueryEncoder::withQueryItems(const QUrl& url, const QueryItems& items)
{
    QUrl result = url;
    if (items.isEmpty()) {
        // A null string removes the query together with its "?", where an empty non-null one would
        // leave the "?".
        result.setQuery(QString());
        return result;
    }
    QString query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty())
            query.append(u'&');
        query.append(encode(name));
        query.append(u'=');
        query.append(encode(value));
    }
    result.setQuery(query, QUrl::TolerantMode);
    return result;
}

QueryEncoder::QueryItems QueryEncoder::queryItems(const QUrl& url)
{
    QueryItems items;
    if (!url.hasQuery())
        return items;
    // Split while still encoded: in "a=1%262" the "%26" is part of the value, and decoding first
    // would cut it in two.
    const QString query = url.query(QUrl::FullyEncoded);
    for (QStringView part : QStringView(query).split(u'&')) {
        if (part.isEmpty())
            continue;
        // Only the first "=" separates, so "a=b=c" gives "a" and "b=c". A part without one becomes
        // a name with a null value.
        const qsizetype equals = part.indexOf(u'=');
        if (equals < 0)
            items.append({decode(part), QString()});
        else
            items.append({decode(part.left(equals)), decode(part.mid(equals + 1))});
    }
    return items;
}

std::optional<QString> QueryEncoder::queryItemValue(const QUrl& url, QStringView name)
{
    // With repeated names the first wins. An item with no value still returns a string, which sets
    // it apart from an absent name.
    for (const auto& [itemName, value] : queryItems(url))
        if (itemName == name)
            return value;
    return std::nullopt;
}

} // namespace platform::net
