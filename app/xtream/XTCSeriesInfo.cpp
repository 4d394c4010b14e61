/*
 * Turns the reply about one series into a SeriesInfo and hashes the result. SeriesInfo::decode
 * splits the reply into three parts: the details go to Info, the season list to Season, and the
 * episodes to DynamicEpisodes. The types are only read here, with no way back to JSON. The hash of
 * the whole is built from the same three parts.
 */
#include "app/xtream/XTCSeriesInfo.h"

#include "app/xtream/XTCHashing.h"
#include "platform/json/Decoding.h"

namespace XTC {

// A season must bring its name, episode count and number, while its id may be missing. Code that
// tells seasons apart therefore has seasonNumber to rely on, not id.
Season Season::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    Season s;
    s.id = o.wholeNumberIfPresent(u"id");
    s.name = o.decode<QString>(u"name");
    s.episodeCount = o.decode<DynamicNumber>(u"episodeCount");
    s.seasonNumber = o.wholeNumber(u"seasonNumber");
    s.overview = o.decodeIfPresent<QString>(u"overview");
    s.airDate = o.decodeIfPresent<QString>(u"airDate");
    s.cover = o.decodeIfPresent<QString>(u"cover");
    s.coverBig = o.decodeIfPresent<QString>(u"coverBig");
    return s;
}

// Reads nearly the same fields as Serie::decode, with one difference in strictness: categoryId is
// required here and optional there. An entry without a category can thus decode in the list and
// still fail in this reply.
SeriesInfo::Info SeriesInfo::Info::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    Info i;
    i.name = o.decode<QString>(u"name");
    i.cover = o.decodeIfPresent<QString>(u"cover");
    i.plot = o.decodeIfPresent<QString>(u"plot");
    i.cast = o.decodeIfPresent<QString>(u"cast");
    i.director = o.decodeIfPresent<QString>(u"director");
    i.genre = o.decodeIfPresent<QString>(u"genre");
    i.releaseDate = o.decodeIfPresent<QString>(u"releaseDate");
    i.lastModified = o.numberTextIfPresent(u"lastModified");
    i.rating = o.decodeIfPresent<DynamicDouble>(u"rating");
    i.rating5Based = o.decodeIfPresent<DynamicDouble>(u"rating5Based");
    i.backdropPath = o.decodeIfPresent<DynamicPath>(u"backdropPath");
    i.youtubeTrailer = o.decodeIfPresent<QString>(u"youtubeTrailer");
    i.episodeRunTime = o.numberTextIfPresent(u"episodeRunTime");
    i.categoryId = o.numberText(u"categoryId");
    return i;
}

// The three keys are all required, and there is no partial result: a failure in the details, in
// one season or in the episodes ends the whole decode.
SeriesInfo SeriesInfo::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    SeriesInfo series;
    series.info = o.decode<Info>(u"info");
    series.seasons = o.decode<QList<Season>>(u"seasons");
    series.episodes = o.decode<DynamicEpisodes>(u"episodes");
    return series;
}

// Season, Info and SeriesInfo each hash the full set of fields their defaulted equality compares.
// A field added to one of the structs belongs in its hash too, or values differing only there will
// collide.
size_t qHash(const Season& s, size_t seed) noexcept
{
    return detail::Hasher(seed)
        .addAll(s.id, s.name, s.episodeCount, s.seasonNumber, s.overview, s.airDate, s.cover, s.coverBig)
        .result();
}

size_t qHash(const SeriesInfo::Info& i, size_t seed) noexcept
{
    return detail::Hasher(seed)
        .addAll(i.name, i.cover, i.plot, i.cast, i.director, i.genre, i.releaseDate, i.lastModified, i.rating,
                i.rating5Based, i.backdropPath, i.youtubeTrailer, i.episodeRunTime, i.categoryId)
        .result();
}

size_t qHash(const SeriesInfo& series, size_t seed) noexcept
{
    return detail::Hasher(seed).addAll(series.info, series.seasons, series.episodes).result();
}

} // namespace XTC
