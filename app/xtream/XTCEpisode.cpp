/*
 * Decodes one episode of a series from JSON, builds its stream address and hashes it. Decoding is
 * strict for the id, the title and the info object, while each other field may be missing and then
 * stays an empty optional. The decoded id and container extension later become the end of the
 * address, after the account passed in.
 */
#include "app/xtream/XTCEpisode.h"

#include "app/xtream/XTCCredential.h"
#include "app/xtream/XTCHashing.h"
#include "app/xtream/XTCKeys.h"
#include "platform/net/QueryEncoder.h"

using platform::net::QueryEncoder;

namespace XTC {

Episode::Info Episode::Info::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    Info i;
    i.name = o.decodeIfPresent<QString>(u"name");
    i.plot = o.decodeIfPresent<QString>(u"plot");
    i.movieImage = o.decodeIfPresent<QString>(u"movieImage");
    i.rating = o.decodeIfPresent<DynamicDouble>(u"rating");
    i.duration = o.decodeIfPresent<QString>(u"duration");
    i.durationSecs = o.decodeIfPresent<DynamicNumber>(u"durationSecs");
    i.releasedate = o.decodeIfPresent<QString>(u"releasedate");
    i.bitrate = o.wholeNumberIfPresent(u"bitrate");
    i.video = o.decodeIfPresent<DynamicArray<Video>>(u"video");
    i.audio = o.decodeIfPresent<DynamicArray<Audio>>(u"audio");
    return i;
}

Episode Episode::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    Episode e;
    e.id = o.numberText(u"id");
    e.title = o.decode<QString>(u"title");
    e.info = o.decode<Info>(u"info");
    e.episodeNum = o.decodeIfPresent<DynamicNumber>(u"episodeNum");
    e.season = o.wholeNumberIfPresent(u"season");
    e.added = o.numberTextIfPresent(u"added");
    e.customSid = o.decodeIfPresent<QString>(u"customSid");
    e.directSource = o.decodeIfPresent<QString>(u"directSource");
    e.containerExtension = o.decodeIfPresent<QString>(u"containerExtension");
    return e;
}

QUrl Episode::url(const Credential& credential) const
{
    // The order of the segments matters: server, "series", user name, password, id. For user u,
    // password p, id 42 and extension mkv the address ends in /series/u/p/42.mkv.
    QUrl url = QueryEncoder::appendingPathSegment(credential.serverURL, Wire::seriesPath);
    url = QueryEncoder::appendingPathSegment(url, credential.username);
    url = QueryEncoder::appendingPathSegment(url, credential.password);
    url = QueryEncoder::appendingPathSegment(url, id);
    // The extension goes on last because it belongs to the id; added earlier, the id would follow
    // it as a further segment.
    if (containerExtension)
        url = QueryEncoder::appendingPathExtension(url, *containerExtension);
    return url;
}

size_t qHash(const Episode::Info& i, size_t seed) noexcept
{
    return detail::Hasher(seed)
        .addAll(i.name, i.plot, i.movieImage, i.rating, i.duration, i.durationSecs, i.releasedate, i.bitrate, i.video,
                i.audio)
        .result();
}

size_t qHash(const Episode& e, size_t seed) noexcept
{
    // Takes in the same nine fields that the defaulted == compares, so equal episodes hash alike;
    // info goes in through its own qHash.
    return detail::Hasher(seed)
        .addAll(e.id, e.title, e.info, e.episodeNum, e.season, e.added, e.customSid, e.directSource,
                e.containerExtension)
        .result();
}

} // namespace XTC
