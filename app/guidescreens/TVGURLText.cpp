/*
 * Turns guide source URLs into readable text, falling back to the encoded form.
 */
#include "app/guidescreens/TVGURLText.h"

#include <QStringDecoder>

namespace TVGURLText {

QString decoded(const QUrl& url)
{
    const QByteArray encoded = url.toEncoded();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArray::fromPercentEncoding(encoded));
    // For example, %C3%A9 becomes é, but %FF alone is not valid UTF-8, so the address keeps its
    // escapes.
    return utf8.hasError() ? QString::fromUtf8(encoded) : text;
}

QString cardTitle(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    return host.isEmpty() ? decoded(url) : host;
}

} // namespace TVGURLText
