#include "app/model/M3UChannelLink.h"

#include "app/model/UrlText.h"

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

std::optional<Channel::Link> Channel::Link::fromString(const QString& text)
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
    if (!urlString.contains(u'#')) {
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
