#include "app/model/M3UPlaylist.h"

#include "app/model/AttributeKeys.h"
#include "app/model/UrlText.h"

#include "platform/time/Clock.h"

#include <QHashFunctions>

namespace M3U {

namespace QueryItem {
static constexpr QStringView mac = u"mac";
static constexpr QStringView username = u"username";
static constexpr QStringView password = u"password";
} // namespace QueryItem

Playlist Playlist::make(PlaylistType type, const QUrl& url, const std::optional<QString>& title, int order,
                        const std::optional<QDateTime>& created, qint64 color, bool isShared)
{
    const QDateTime now = platform::Clock::current()->now().toUTC();
    Playlist playlist;
    playlist.type = type;
    playlist.url = url;
    playlist.title = title && !title->isEmpty() ? *title : model::lastPathComponentWithoutExtension(url);
    playlist.order = order;
    playlist.created = created ? *created : now;
    playlist.updated = now;
    playlist.isShared = isShared;
    playlist.color = color;
    return playlist;
}

QList<QUrl> Playlist::tvgURLs() const
{
    QList<QUrl> urls;
    const QString* value = configuration.extm3uAttributes.lookup(AttributeKey::xTvgUrl);
    if (!value)
        return urls;
    for (QStringView part : QStringView(*value).split(u',', Qt::SkipEmptyParts)) {
        if (auto url = model::urlFromText(part.trimmed().toString()))
            urls.append(*url);
    }
    return urls;
}

std::optional<QString> Playlist::mac() const
{
    if (type != PlaylistType::stb)
        return std::nullopt;
    return model::firstQueryItemValue(url, QueryItem::mac);
}

std::optional<std::pair<QString, QString>> Playlist::xtcCredentials() const
{
    if (type != PlaylistType::xtc)
        return std::nullopt;
    return std::pair(model::firstQueryItemValue(url, QueryItem::username).value_or(QString()),
                     model::firstQueryItemValue(url, QueryItem::password).value_or(QString()));
}

size_t qHash(const Playlist& playlist, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, playlist.id.has_value());
    if (playlist.id)
        seed = combine(seed, *playlist.id);
    seed = combine(seed, rawValue(playlist.type));
    seed = combine(seed, playlist.url);
    seed = combine(seed, playlist.title);
    seed = combine(seed, playlist.order);
    seed = combine(seed, playlist.created);
    seed = combine(seed, playlist.updated);
    seed = combine(seed, playlist.isShared);
    seed = combine(seed, playlist.color);
    seed = combine(seed, playlist.configuration);
    seed = combine(seed, playlist.profile);
    return seed;
}

} // namespace M3U
