/*
 * Translates rows of the "channel" and "playlist" tables into model records, and records back into
 * the columns to save. A channel row goes first through a decoder that reads by position and
 * declines whatever it doubts; a second one then starts again by column name and raises the
 * errors. Playlist rows have just the by-name path. The column name lists tie it together: they
 * produce the select text, fix the positions the first decoder relies on, and give the point where
 * a joined row is cut into its two records.
 */
#include "app/storage/database/M3URows.h"

#include "app/model/AttributeKeys.h"
#include "app/model/UrlText.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/StoredDate.h"
#include "platform/sql/StoredJson.h"

#include <QAnyStringView>
#include <QStringList>
#include <QUtf8StringView>

using platform::sql::DatabaseError;
using platform::sql::Row;
using platform::sql::Value;
namespace StoredDate = platform::sql::StoredDate;
namespace StoredJson = platform::sql::StoredJson;

namespace M3URows {

// Being const, these two would be local to this unit without the extern declarations in the
// header.
const QString channelTable = QStringLiteral("channel");
const QString playlistTable = QStringLiteral("playlist");

namespace {

namespace ChannelColumn {
// The same constants name the columns when reading by name and when saving, so a renamed column
// changes in one place for both directions.
const QString id = QStringLiteral("id");
const QString index = QStringLiteral("index");
const QString title = QStringLiteral("title");
const QString duration = QStringLiteral("duration");
const QString urlString = QStringLiteral("urlString");
const QString attributes = QStringLiteral("attributes");
const QString group = QStringLiteral("group");
const QString httpAttributes = QStringLiteral("httpAttributes");
const QString pIndex = QStringLiteral("pIndex");
const QString datePlayed = QStringLiteral("datePlayed");
const QString playlistId = QStringLiteral("playlistId");
} // namespace ChannelColumn

namespace PlaylistColumn {
const QString id = QStringLiteral("id");
const QString type = QStringLiteral("type");
const QString url = QStringLiteral("url");
const QString title = QStringLiteral("title");
const QString order = QStringLiteral("order");
const QString created = QStringLiteral("created");
const QString updated = QStringLiteral("updated");
const QString isShared = QStringLiteral("isShared");
const QString color = QStringLiteral("color");
const QString configuration = QStringLiteral("configuration");
const QString profile = QStringLiteral("profile");
} // namespace PlaylistColumn

// In table order; the fast channel decoder reads them by position.
const QStringList& channelColumnNames()
{
    using namespace ChannelColumn;
    // The enum in decodeStoredChannel repeats this order and must change with it. A column added
    // here alone makes the count differ, and each row then takes the slower path; two text columns
    // swapped here alone, such as title and urlString, would be mixed up without an error.
    static const QStringList names = {id, index, title, duration, urlString, attributes, group, httpAttributes, pIndex, datePlayed, playlistId};
    return names;
}

const QStringList& playlistColumnNames()
{
    using namespace PlaylistColumn;
    // playlist() looks its columns up by name, so this order shapes the select text but not the
    // decoding.
    static const QStringList names = {id, type, url, title, order, created, updated, isShared, color, configuration, profile};
    return names;
}

QString qualified(const QString& table, const QStringList& columns)
{
    // Both tables have an id and a title, so a join needs the table in front of each name. Names
    // are quoted because index, group and order are SQL keywords.
    QStringList list;
    for (const auto& column : columns)
        list << platform::sql::RecordCoding::quoted(table) + QLatin1Char('.') + platform::sql::RecordCoding::quoted(column);
    return list.join(QLatin1Char(','));
}

[[noreturn]] void fail(const QString& column, const QString& problem)
{
    // Both texts go into one arg call: a problem text that quotes a stored value containing "%1"
    // is then not taken for a placeholder.
    throw DatabaseError::decoding(QStringLiteral("column \"%1\": %2").arg(column, problem));
}

M3U::TextMap textMap(const Row& row, const QString& column)
{
    const QString text = row.text(column);
    auto map = M3U::TextMap::fromJsonText(text);
    if (!map)
        fail(column, QStringLiteral("not a JSON object of texts"));
    // fail does not return, so the map is present here; the explicit move is needed because *map
    // is not itself a local variable.
    return std::move(*map);
}

using StorageClass = Row::StorageClass;

// The rows of channelColumns(), in its order, read column by column straight from the
// statement: no lookup of column names, no QJsonDocument per map. It answers nothing for
// anything it is not sure of (a value of an unexpected kind, a map not in the stored form), and
// the general decoder then decides, with its errors.
std::optional<M3U::Channel> decodeStoredChannel(const Row& row)
{
    // Positions run from id = 0 to playlistId = 10, which makes count 11, the number of columns a
    // row must have to be read here.
    enum { id, index, title, duration, urlString, attributes, group, httpAttributes, pIndex, datePlayed, playlistId, count };
    if (row.columnCount() != count)
        return std::nullopt;
    StorageClass kinds[count];
    for (int column = 0; column < count; ++column)
        kinds[column] = row.storageClassAt(column);
    const auto isNull = [&](int column) { return kinds[column] == StorageClass::Null; };
    const auto isOptional = [&](int column, StorageClass kind) { return kinds[column] == kind || isNull(column); };
    const auto text = [&](int column) { return QString::fromUtf8(row.utf8At(column)); };
    // id, group, datePlayed and playlistId may be NULL, the others may not. A duration may also be
    // an integer, so a stored 10 is accepted like 10.0.
    if (!isOptional(id, StorageClass::Integer) || kinds[index] != StorageClass::Integer || kinds[title] != StorageClass::Text
        || !(kinds[duration] == StorageClass::Real || kinds[duration] == StorageClass::Integer) || kinds[urlString] != StorageClass::Text
        || kinds[attributes] != StorageClass::Text || !isOptional(group, StorageClass::Text) || kinds[httpAttributes] != StorageClass::Text
        || kinds[pIndex] != StorageClass::Integer || !isOptional(datePlayed, StorageClass::Text)
        || !isOptional(playlistId, StorageClass::Integer))
        return std::nullopt;

    M3U::Channel channel;
    auto attributeMap = M3U::TextMap::fromJsonUtf8(row.utf8At(attributes));
    auto httpAttributeMap = M3U::TextMap::fromJsonUtf8(row.utf8At(httpAttributes));
    if (!attributeMap || !httpAttributeMap)
        return std::nullopt;
    // NULL leaves the date unset. Text that does not parse declines the whole row, so a damaged
    // date is not mistaken for a channel without one.
    if (!isNull(datePlayed)) {
        channel.datePlayed = StoredDate::parse(row.utf8At(datePlayed));
        if (!channel.datePlayed)
            return std::nullopt;
    }
    if (!isNull(id))
        channel.id = row.int64At(id);
    channel.index = int(row.int64At(index));
    channel.title = text(title);
    channel.duration = row.doubleAt(duration);
    channel.urlString = text(urlString);
    if (!isNull(group)) {
        // The group is the "group-title" attribute when stored: share that text.
        const QByteArrayView groupBytes = row.utf8At(group);
        // The pointer leads into attributeMap, so it must be used before the map is moved into the
        // channel below. Comparing UTF-8 with UTF-16 directly avoids building a string; with
        // "News" in both places, the channel's group and its attribute share one buffer.
        const QString* groupTitle = attributeMap->lookup(M3U::AttributeKey::groupTitle);
        if (groupTitle && QAnyStringView::equal(QUtf8StringView(groupBytes), *groupTitle))
            channel.group = *groupTitle;
        else
            channel.group = QString::fromUtf8(groupBytes);
    }
    channel.attributes = std::move(*attributeMap);
    channel.httpAttributes = std::move(*httpAttributeMap);
    channel.pIndex = int(row.int64At(pIndex));
    if (!isNull(playlistId))
        channel.playlistId = row.int64At(playlistId);
    return channel;
}

// Any row with the channel's columns, by name, through the row's strict readers.
M3U::Channel decodeChannel(const Row& row)
{
    using namespace ChannelColumn;
    // Both decoders must give the same record for a row the first one accepts, so a change to how
    // a field is read belongs in both.
    M3U::Channel channel;
    channel.id = row.optionalInt64(id);
    channel.index = int(row.int64(index));
    channel.title = row.text(title);
    channel.duration = row.real(duration);
    channel.urlString = row.text(urlString);
    channel.attributes = textMap(row, attributes);
    channel.group = row.optionalText(group);
    channel.httpAttributes = textMap(row, httpAttributes);
    channel.pIndex = int(row.int64(pIndex));
    channel.datePlayed = row.optionalDate(datePlayed);
    channel.playlistId = row.optionalInt64(playlistId);
    return channel;
}

} // namespace

const QString& channelColumns()
{
    static const QString columns = qualified(channelTable, channelColumnNames());
    return columns;
}

const QString& playlistColumns()
{
    static const QString columns = qualified(playlistTable, playlistColumnNames());
    return columns;
}

const QString& joinedColumns()
{
    static const QString columns = channelColumns() + QLatin1Char(',') + playlistColumns();
    return columns;
}

int channelColumnCount()
{
    return int(channelColumnNames().size());
}

M3U::Channel channel(const Row& row)
{
    // An empty result says nothing about the cause: the row may be sound but in another form, or
    // broken. The second decoder settles which.
    if (auto decoded = decodeStoredChannel(row))
        return std::move(*decoded);
    return decodeChannel(row);
}

M3U::Playlist playlist(const Row& row)
{
    using namespace PlaylistColumn;
    M3U::Playlist playlist;
    playlist.id = row.optionalInt64(id);
    // The text is kept so that the error can quote the unknown value.
    const QString typeText = row.text(type);
    auto playlistType = M3U::playlistTypeFromRawValue(typeText);
    if (!playlistType)
        fail(type, QStringLiteral("has no case \"%1\"").arg(typeText));
    playlist.type = *playlistType;
    // The local has a longer name because a plain url would hide the column constant that fail
    // needs.
    auto playlistUrl = model::urlFromText(row.text(url));
    if (!playlistUrl)
        fail(url, QStringLiteral("not a URL"));
    playlist.url = *playlistUrl;
    playlist.title = row.text(title);
    playlist.order = int(row.int64(order));
    playlist.created = row.date(created);
    playlist.updated = row.date(updated);
    playlist.isShared = row.boolean(isShared);
    playlist.color = row.int64(color);
    // The second argument is the column's name, not the configuration being read.
    auto playlistConfiguration = M3U::PlaylistConfiguration::fromJson(StoredJson::parseObject(row.text(configuration).toUtf8(), configuration));
    if (!playlistConfiguration)
        fail(configuration, QStringLiteral("not a playlist configuration"));
    playlist.configuration = std::move(*playlistConfiguration);
    playlist.profile = textMap(row, profile);
    return playlist;
}

M3U::Recent recent(const Row& row)
{
    // With joinedColumns() the row has 22 columns: the channel gets 0 to 10, and the playlist
    // starts at 11 and takes 22 - 11 = 11. After the cut each part has one id and one title, so
    // lookups by name are unambiguous, and the channel part has the width the positional decoder
    // requires.
    const int channelCount = channelColumnCount();
    return M3U::Recent{channel(row.slice(0, channelCount)), playlist(row.slice(channelCount, row.columnCount() - channelCount))};
}

std::vector<platform::sql::Column> channelRow(const M3U::Channel& channel)
{
    using namespace ChannelColumn;
    // Each value must be in the form the decoders above accept. The maps are written as JSON text,
    // and a missing datePlayed becomes an empty Value, not an empty text, which would fail to
    // parse as a date.
    return {{index, qint64(channel.index)},
            {title, channel.title},
            {duration, channel.duration},
            {urlString, channel.urlString},
            {attributes, channel.attributes.toJsonText()},
            {group, channel.group},
            {httpAttributes, channel.httpAttributes.toJsonText()},
            {pIndex, qint64(channel.pIndex)},
            {datePlayed, channel.datePlayed ? Value(StoredDate::text(*channel.datePlayed)) : Value()},
            {playlistId, channel.playlistId}};
}

std::vector<platform::sql::Column> playlistRow(const M3U::Playlist& playlist)
{
    using namespace PlaylistColumn;
    // This mirrors playlist(): type, url, dates, configuration and profile are texts it parses
    // back, and isShared is stored as 1 or 0.
    return {{type, M3U::rawValue(playlist.type)},
            {url, model::urlText(playlist.url)},
            {title, playlist.title},
            {order, qint64(playlist.order)},
            {created, StoredDate::text(playlist.created)},
            {updated, StoredDate::text(playlist.updated)},
            {isShared, qint64(playlist.isShared ? 1 : 0)},
            {color, playlist.color},
            {configuration, StoredJson::text(playlist.configuration.toJson())},
            {profile, playlist.profile.toJsonText()}};
}

} // namespace M3URows
