/*
 * Reads a portal channel from JSON, writes it back, and converts it into a playlist channel. For a
 * whole list, genreTitles is built once and then passed to the conversion of each channel, which
 * finds its group title there by genre id. An unusable logo or an unknown genre costs only that
 * attribute, while a missing number means no playlist channel at all.
 */
#include "app/stb/STBChannel.h"

#include "app/model/AttributeKeys.h"
#include "app/stb/STBCommand.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace STB {

namespace {

// The playlist keeps indexes as int; a portal number beyond that range is clamped, not wrapped.
int clampedIndex(qint64 value)
{
    // The clamp works on the 64-bit value before the cast: 3000000000 becomes 2147483647 instead
    // of a negative index.
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

Channel Channel::decode(const platform::json::Value& value)
{
    const platform::json::Object object(value);
    Channel channel;
    // The id, name and cmd are required; the other fields may be absent and then stay empty
    // optionals.
    channel.id = object.decode<DynamicNumber>(u"id");
    channel.tvGenreId = object.decodeIfPresent<DynamicNumber>(u"tvGenreId");
    channel.name = object.decode<QString>(u"name");
    channel.cmd = object.decode<QString>(u"cmd");
    channel.logo = object.decodeIfPresent<QString>(u"logo");
    channel.number = object.decodeIfPresent<DynamicNumber>(u"number");
    return channel;
}

QJsonObject Channel::toJsonObject() const
{
    QJsonObject object;
    // Numbers are written as strings, and absent optionals are left out rather than written as
    // null.
    object.insert(QStringLiteral("id"), id.stringValue());
    if (tvGenreId)
        object.insert(QStringLiteral("tvGenreId"), tvGenreId->stringValue());
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("cmd"), cmd);
    if (logo)
        object.insert(QStringLiteral("logo"), *logo);
    if (number)
        object.insert(QStringLiteral("number"), number->stringValue());
    return object;
}

QString Channel::cmdURLString() const
{
    return commandAddressText(cmd);
}

std::optional<QUrl> Channel::logoURL() const
{
    if (!logo || logo->isEmpty())
        return std::nullopt;
    // Strict mode refuses a malformed address, where QUrl's tolerant mode would try to repair it.
    QUrl url(*logo, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

std::optional<M3U::Channel> Channel::channel(const QList<Genre>& genres) const
{
    return channel(genreTitles(genres));
}

Channel::GenreTitles Channel::genreTitles(const QList<Genre>& genres)
{
    GenreTitles titles;
    titles.reserve(genres.size());
    // QHash::insert replaces an existing value, so the contains test is what keeps the first
    // title: id 5 as "News" and again as "Sport" stays "News".
    for (const Genre& genre : genres)
        if (!titles.contains(genre.id))
            titles.insert(genre.id, genre.title);
    return titles;
}

std::optional<M3U::Channel> Channel::channel(const GenreTitles& titles) const
{
    if (!number)
        return std::nullopt;
    M3U::Channel result;
    result.index = clampedIndex(number->intValue());
    result.title = name;
    result.urlString = cmdURLString();
    if (const auto url = logoURL())
        result.attributes.insert(M3U::AttributeKey::tvgLogo.toString(), url->toString(QUrl::FullyEncoded));
    if (tvGenreId) {
        // The iterator is compared with cend before use, so a genre id missing from the index
        // leaves the channel without a group title.
        const auto genre = titles.constFind(*tvGenreId);
        if (genre != titles.cend())
            result.attributes.insert(M3U::AttributeKey::groupTitle.toString(), *genre);
    }
    return result;
}

size_t qHash(const Channel& channel, size_t seed)
{
    // Equal channels must hash alike, so this may use only fields that the defaulted operator==
    // compares. A field added to the struct joins the comparison by itself; leaving it out here
    // only causes more collisions.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, channel.id);
    seed = combine(seed, channel.tvGenreId.has_value());
    if (channel.tvGenreId)
        seed = combine(seed, *channel.tvGenreId);
    seed = combine(seed, channel.name);
    seed = combine(seed, channel.cmd);
    // Whether a value is present is hashed ahead of the value, so an absent logo and an empty one
    // feed different input.
    seed = combine(seed, channel.logo.has_value());
    if (channel.logo)
        seed = combine(seed, *channel.logo);
    seed = combine(seed, channel.number.has_value());
    if (channel.number)
        seed = combine(seed, *channel.number);
    return seed;
}

} // namespace STB
