#include "app/model/M3UPlaylist.h"

#include "app/model/AttributeKeys.h"
#include "app/model/JsonText.h"
#include "app/model/RowCoding.h"
#include "app/model/UrlText.h"

#include "platform/time/Clock.h"

#include <QHashFunctions>

namespace M3U {

namespace Column {
static const QString id = QStringLiteral("id");
static const QString type = QStringLiteral("type");
static const QString url = QStringLiteral("url");
static const QString title = QStringLiteral("title");
static const QString order = QStringLiteral("order");
static const QString created = QStringLiteral("created");
static const QString updated = QStringLiteral("updated");
static const QString isShared = QStringLiteral("isShared");
static const QString color = QStringLiteral("color");
static const QString configuration = QStringLiteral("configuration");
static const QString profile = QStringLiteral("profile");
} // namespace Column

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

const QString& Playlist::tableName()
{
    static const QString name = QStringLiteral("playlist");
    return name;
}

const QStringList& Playlist::columnNames()
{
    static const QStringList names = {Column::id,       Column::type,    Column::url,   Column::title,
                                      Column::order,    Column::created, Column::updated, Column::isShared,
                                      Column::color,    Column::configuration, Column::profile};
    return names;
}

QVariantList Playlist::rowValues() const
{
    return {id ? QVariant(*id) : QVariant(),
            QVariant(rawValue(type)),
            QVariant(model::urlText(url)),
            QVariant(title),
            QVariant(qint64(order)),
            QVariant(model::dateToRowText(created)),
            QVariant(model::dateToRowText(updated)),
            QVariant(qint64(isShared ? 1 : 0)),
            QVariant(color),
            QVariant(model::jsonText(configuration.toJson())),
            QVariant(profile.toJsonText())};
}

Playlist Playlist::fromRow(const QVariantMap& row)
{
    const model::RowReader reader(row, tableName());
    Playlist playlist;
    playlist.id = reader.optionalInteger(Column::id);
    const QString type = reader.text(Column::type);
    auto playlistType = playlistTypeFromRawValue(type);
    if (!playlistType)
        reader.fail(Column::type, QStringLiteral("has no case \"%1\"").arg(type));
    playlist.type = *playlistType;
    auto url = model::urlFromText(reader.text(Column::url));
    if (!url)
        reader.fail(Column::url, QStringLiteral("is not a URL"));
    playlist.url = *url;
    playlist.title = reader.text(Column::title);
    playlist.order = int(reader.integer(Column::order));
    playlist.created = reader.date(Column::created);
    playlist.updated = reader.date(Column::updated);
    playlist.isShared = reader.boolean(Column::isShared);
    playlist.color = reader.integer(Column::color);
    auto configuration = PlaylistConfiguration::fromJson(reader.jsonObject(Column::configuration));
    if (!configuration)
        reader.fail(Column::configuration, QStringLiteral("is no playlist configuration"));
    playlist.configuration = std::move(*configuration);
    auto profile = TextMap::fromJsonObject(reader.jsonObject(Column::profile));
    if (!profile)
        reader.fail(Column::profile, QStringLiteral("is no JSON object of texts"));
    playlist.profile = std::move(*profile);
    return playlist;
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
