#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace model {

// Reads a text as a URL reference (RFC 3986; relative references allowed) the way playlist
// texts are read everywhere: characters a URL may not hold are percent-encoded rather than
// rejected; an empty text never reads.
std::optional<QUrl> urlFromText(const QString& text);

// The serialised form of a URL, to compare with the text it was read from.
QString urlText(const QUrl& url);

// The last component of the URL's path, percent-decoded, without its path extension: the
// default title of a playlist named by its address.
QString lastPathComponentWithoutExtension(const QUrl& url);

// The last path extension, as written (no dot); empty when there is none.
QString pathExtension(const QUrl& url);

// The value of the first query item named exactly `name`, percent-decoded; nothing when the
// item is missing or is written without "=" (no value).
std::optional<QString> firstQueryItemValue(const QUrl& url, QStringView name);

} // namespace model
