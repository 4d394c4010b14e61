/*
 * Parses and serialises URLs and picks out the last path component, its extension and single query
 * values. Both name functions build on lastPathComponent and split at the last dot, so
 * "list.tar.gz" gives "list.tar" and "gz".
 */
#include "app/model/UrlText.h"

namespace model {

std::optional<QUrl> urlFromText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString urlText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

static QString lastPathComponent(const QUrl& url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return {};
    // The root path has no name after its slash, so without this case the result would be empty.
    if (path == u"/")
        return path;
    // Trailing slashes are dropped first: "/a/b//" gives "b", not an empty name.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString lastPathComponentWithoutExtension(const QUrl& url)
{
    const QString name = lastPathComponent(url);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    if (dot <= 0)
        return name;
    return name.left(dot);
}

QString pathExtension(const QUrl& url)
{
    const QString name = lastPathComponent(url);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

std::optional<QString> firstQueryItemValue(const QUrl& url, QStringView name)
{
    if (!url.hasQuery())
        return std::nullopt;
    const QString query = url.query(QUrl::FullyEncoded);
    for (QStringView item : QStringView(query).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QStringView itemName = equals < 0 ? item : item.left(equals);
        if (QUrl::fromPercentEncoding(itemName.toUtf8()) != name)
            continue;
        // The first item with the name decides: in "a&a=1" the bare "a" ends the search with
        // nothing.
        if (equals < 0)
            return std::nullopt;
        // Only the first "=" separates, so "a=b=c" gives "b=c"; "a=" gives an empty text, not
        // nothing.
        return QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
    }
    return std::nullopt;
}

} // namespace model
