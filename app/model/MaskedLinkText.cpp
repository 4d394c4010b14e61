/*
 * Builds the on-screen text of a link with its credentials replaced by a fixed mask.
 * maskedLinkText takes the link apart, passes path and query through their own masking step, and
 * joins the parts in URL order. Names and segments are decoded only to be compared, while the
 * output keeps the encoded text. Percent-decoding, if asked for, runs last over the finished text.
 */
#include "app/model/MaskedLinkText.h"

#include "app/model/M3UPlaylist.h"
#include "platform/net/RedactedText.h"

#include <QStringDecoder>

namespace M3U {

namespace {

// The length is fixed, so the mask does not reveal how long the hidden text is.
const QString mask = QStringLiteral("••••");

QString decodedComponent(QStringView encoded)
{
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

bool isCredentialItem(const QString& name)
{
    const QString key = name.toLower();
    return key == u"username" || key == u"password" || key == u"mac" || key.contains(u"token");
}

bool startsXtreamAccount(const QString& segment)
{
    return segment == u"live" || segment == u"movie" || segment == u"series" || segment == u"timeshift";
}

QString maskedPath(const QString& encodedPath, const LinkSecrets& secrets)
{
    QStringList segments = encodedPath.split(u'/');
    bool accountHidden = false;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // The decoded copy serves comparison only: "%6Cive" counts as "live", yet a segment that
        // is not hidden keeps its encoded spelling.
        const QString segment = decodedComponent(segments[i]);
        // ".../live/<user>/<password>/<stream>": the account's two segments, when a stream follows.
        if (startsXtreamAccount(segment) && i + 3 < segments.size() && !segments[i + 1].isEmpty()
            && !segments[i + 2].isEmpty()) {
            segments[i + 1] = mask;
            segments[i + 2] = mask;
            accountHidden = true;
            // Steps over the two masked segments; the loop's own increment then lands on the one
            // after them.
            i += 2;
        } else if (!segment.isEmpty() && secrets.values.contains(segment)) {
            segments[i] = mask;
        }
    }
    // "<server>/<user>/<password>/<stream>": the leading "" of an absolute path is the first of four.
    const qsizetype n = segments.size();
    // "/u/p/7" splits into "", "u", "p", "7", so n is 4 and segments 1 and 2 are masked. Once the
    // loop has hidden an account this is skipped, or "/live/u/p/x/7" would lose "x" as well.
    if (secrets.xtreamAccount && !accountHidden && n >= 4 && !segments[n - 1].isEmpty() && !segments[n - 2].isEmpty()
        && !segments[n - 3].isEmpty()) {
        segments[n - 3] = mask;
        segments[n - 2] = mask;
    }
    return segments.join(u'/');
}

QString maskedQuery(const QString& encodedQuery)
{
    QStringList items = encodedQuery.split(u'&');
    for (QString& item : items) {
        const qsizetype equals = item.indexOf(u'=');
        // Both a name and a value must be present, so "token=" stays as it is. The name is decoded
        // first, which makes "%70assword=x" match too.
        if (equals > 0 && equals + 1 < item.size() && isCredentialItem(decodedComponent(QStringView(item).left(equals))))
            item = item.left(equals + 1) + mask;
    }
    return items.join(u'&');
}

QString withoutPercentEncoding(const QString& text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(QByteArray::fromPercentEncoding(text.toUtf8()));
    // Bytes that form no valid UTF-8 would show as replacement characters, so the encoded text is
    // returned whole instead.
    return utf8.hasError() ? text : decoded;
}

} // namespace

LinkSecrets LinkSecrets::of(const Playlist& playlist)
{
    return LinkSecrets{platform::net::credentialsIn(playlist.url), playlist.type == PlaylistType::xtc};
}

QString maskedLinkText(const QUrl& link, LinkTextForm form, const LinkSecrets& secrets)
{
    // Built from the encoded components, so every byte that is not hidden is shown as it was.
    QString text = link.toString(QUrl::FullyEncoded | QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                 | QUrl::RemoveFragment);
    if (!link.userInfo().isEmpty()) {
        const qsizetype hostStart = text.indexOf(u"//");
        if (hostStart >= 0)
            text.insert(hostStart + 2, mask + u'@');
    }
    text += maskedPath(link.path(QUrl::FullyEncoded), secrets);
    if (link.hasQuery())
        text += u'?' + maskedQuery(link.query(QUrl::FullyEncoded));
    if (link.hasFragment())
        text += u'#' + link.fragment(QUrl::FullyEncoded);
    return form == LinkTextForm::decoded ? withoutPercentEncoding(text) : text;
}

} // namespace M3U
