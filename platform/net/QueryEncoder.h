#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform::net {

// The one percent-encoder for account values in addresses: path segments and query items.
// Everything but the unreserved characters (letters, digits, "-", ".", "_", "~") is encoded as
// UTF-8 bytes, "+" included, so that a password holding "/", "&", "#", "+" or a space reaches the
// server as typed and reads back the same. Every place that builds an account's address uses it,
// so the same account always gives the same text (stored playlists and subscriptions are
// matched by that text).
class QueryEncoder {
public:
    using QueryItems = QList<QPair<QString, QString>>;

    // "%XX" for every byte of the UTF-8 text outside the unreserved set.
    static QString encode(QStringView text);
    // Undoes encode (and any other percent-encoding); "+" stays "+".
    static QString decode(QStringView text);

    // `url` with `segment` appended as one path segment: exactly one "/" between the path and
    // the segment (none added when the path already ends with "/").
    static QUrl appendingPathSegment(const QUrl& url, QStringView segment);
    // `url` with ".extension" appended to its last path segment; an empty extension adds nothing.
    static QUrl appendingPathExtension(const QUrl& url, QStringView extension);
    // `url` with the item added after any query it already has.
    static QUrl appendingQueryItem(const QUrl& url, QStringView name, QStringView value);
    // `url` with its query replaced by exactly these items, in this order (none: no query).
    static QUrl withQueryItems(const QUrl& url, const QueryItems& items);

    // The decoded value of the first item named `name` (exact, case-sensitive); an item
    // without "=" gives an empty value; none when there is no such item.
    static std::optional<QString> queryItemValue(const QUrl& url, QStringView name);
    static QueryItems queryItems(const QUrl& url);
};

} // namespace platform::net
