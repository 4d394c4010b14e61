#include "app/model/M3UChannelLink.h"

#include "app/model/UrlText.h"

#include <algorithm>

namespace M3U {

static bool isPlainScheme(const QString& scheme)
{
    if (scheme.isEmpty())
        return false;
    for (QChar c : scheme) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

// Published lists write a label after an address, "http://host/live/7$HD line 2": the text
// after a "$" that no "/" follows is no part of the address. A "$" in a path ("/LIVE$BFM/x.m3u8")
// or in the user information stays. Returns the address and the label (null when none).
static std::pair<QString, QString> withoutLabel(const QString& text)
{
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    const qsizetype authority = scheme < 0 ? 0 : scheme + 3;
    const qsizetype pathStart = text.indexOf(u'/', authority);
    const qsizetype userEnd = text.lastIndexOf(u'@', pathStart < 0 ? text.size() - 1 : pathStart);
    qsizetype from = std::max(authority, userEnd + 1);
    from = std::max(from, text.lastIndexOf(u'/') + 1);
    const qsizetype dollar = text.indexOf(u'$', from);
    if (dollar < 0)
        return {text, QString()};
    return {text.left(dollar), text.mid(dollar + 1)};
}

std::optional<Channel::Link> Channel::Link::fromString(const QString& item)
{
    const auto [text, label] = withoutLabel(item);
    std::optional<Link> link = fromAddress(text);
    if (link && link->des.isEmpty() && !label.isNull())
        link->des = label;
    return link;
}

std::optional<Channel::Link> Channel::Link::fromAddress(const QString& text)
{
    // A complete absolute URL stays whole, even when its user information holds "@".
    if (auto url = model::urlFromText(text); url && model::urlText(*url) == text && isPlainScheme(url->scheme()))
        return Link{QString(), *url};

    if (!text.contains(u'@')) {
        if (auto url = model::urlFromText(text))
            return Link{QString(), *url};
        return std::nullopt;
    }

    const QStringList parts = text.split(u'@');
    if (parts.size() != 2)
        return std::nullopt;
    auto url = model::urlFromText(parts[1]);
    if (!url)
        return std::nullopt;
    return Link{parts[0], *url};
}

QList<Channel::Link> Channel::Link::links(const QString& urlString)
{
    if (!urlString.contains(u'#') && !urlString.contains(u'$')) {
        if (auto url = model::urlFromText(urlString); url && model::urlText(*url) == urlString)
            return {Link{QString(), *url}};
    }
    QList<Link> result;
    for (const QString& part : urlString.split(u'#')) {
        if (auto link = fromString(part))
            result.append(std::move(*link));
    }
    return result;
}

} // namespace M3U
