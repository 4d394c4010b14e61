#include "app/playlists/UserInput.h"

#include "platform/text/Strings.h"

#include <QTextBoundaryFinder>

namespace UserInput {

Error::Error(Kind kind) : std::runtime_error("Input is invalid"), kind_(kind) {}

QString Error::localizedDescription() const { return platform::text::localized("Input is invalid"); }

QString trimmed(const QString& text)
{
    // QChar::isSpace is exactly this set: the separators (Zs, Zl, Zp), tab to carriage return
    // and U+0085.
    return text.trimmed();
}

int characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString percentEncodedForQuery(const QString& text)
{
    if (text.contains(u'%'))
        return text;
    // Letters, digits and "-._~" are never encoded; these are the rest of the allowed set.
    static const QByteArray alsoAllowed = QByteArrayLiteral("!$&'()*+,/:;=?@");
    return QString::fromLatin1(QUrl::toPercentEncoding(text, alsoAllowed));
}

QUrl validatedAddress(const QString& urlString)
{
    const QString encoded = percentEncodedForQuery(trimmed(urlString));
    if (encoded.isEmpty())
        throw Error();
    // Strict: what is left after encoding must already be a well-formed address; a stray space
    // or a broken escape in a text that held "%" is refused rather than repaired.
    const QUrl url(encoded, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        throw Error();
    return url;
}

QJsonObject M3UPlaylistRaw::ValidationResult::toJson() const
{
    return QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
}

M3UPlaylistRaw::ValidationResult M3UPlaylistRaw::ValidationResult::fromJson(const QJsonObject& object)
{
    return {object.value(QStringLiteral("title")).toString(),
            QUrl(object.value(QStringLiteral("url")).toString(), QUrl::StrictMode)};
}

M3UPlaylistRaw::ValidationResult M3UPlaylistRaw::validate() const
{
    if (characterCount(title) < 1)
        throw Error();
    const QUrl url = validatedAddress(urlString);
    return {trimmed(title), url};
}

XTC::Credential XTCPlaylistRaw::validate() const
{
    const QUrl url = validatedAddress(urlString);
    return XTC::Credential::make(trimmed(title), url, username, password, 0);
}

STB::Portal STBPlaylistRaw::validate() const
{
    if (characterCount(mac) < 2)
        throw Error();
    const QUrl url = validatedAddress(urlString);
    return STB::Portal(url, trimmed(mac), trimmed(title), 0);
}

} // namespace UserInput
