/*
 * Turns the reply about one film into a VODInfo, made of the descriptive Info and the MovieData
 * that identifies the stream, and hashes all three types. VODInfo::decode hands each half to its
 * own decoder. Two helpers work on a decoded Info: one splits the genre text, the other forms the
 * trailer address.
 */
#include "app/xtream/XTCVODInfo.h"

#include "app/xtream/XTCHashing.h"
#include "app/xtream/XTCTrailer.h"

namespace XTC {

// Only durationSecs and duration are required. episodeRunTime is read as a DynamicNumber, whereas
// the series types keep theirs as text, so the two cannot be handled alike.
VODInfo::Info VODInfo::Info::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    Info i;
    i.durationSecs = o.decode<DynamicNumber>(u"durationSecs");
    i.duration = o.decode<QString>(u"duration");
    // The optional layer is removed here: a missing key and a null value both end as the null
    // array, so readers of video and audio have one "no list" case to handle instead of two.
    i.video = o.decodeIfPresent<DynamicArray<Video>>(u"video").value_or(DynamicArray<Video>::null());
    i.audio = o.decodeIfPresent<DynamicArray<Audio>>(u"audio").value_or(DynamicArray<Audio>::null());
    i.bitrate = o.wholeNumberIfPresent(u"bitrate");
    i.kinopoiskUrl = o.decodeIfPresent<QString>(u"kinopoiskUrl");
    i.tmdbId = o.decodeIfPresent<DynamicNumber>(u"tmdbId");
    i.name = o.decodeIfPresent<QString>(u"name");
    i.genre = o.decodeIfPresent<QString>(u"genre");
    i.country = o.decodeIfPresent<QString>(u"country");
    i.description = o.decodeIfPresent<QString>(u"description");
    i.releasedate = o.decodeIfPresent<QString>(u"releasedate");
    i.director = o.decodeIfPresent<QString>(u"director");
    i.actors = o.decodeIfPresent<QString>(u"actors");
    i.cast = o.decodeIfPresent<QString>(u"cast");
    i.rating = o.decodeIfPresent<DynamicDouble>(u"rating");
    i.backdropPath = o.decodeIfPresent<DynamicPath>(u"backdropPath");
    i.oName = o.decodeIfPresent<QString>(u"oName");
    i.coverBig = o.decodeIfPresent<QString>(u"coverBig");
    i.movieImage = o.decodeIfPresent<QString>(u"movieImage");
    i.episodeRunTime = o.decodeIfPresent<DynamicNumber>(u"episodeRunTime");
    i.youtubeTrailer = o.decodeIfPresent<QString>(u"youtubeTrailer");
    i.plot = o.decodeIfPresent<QString>(u"plot");
    i.age = o.decodeIfPresent<QString>(u"age");
    i.mpaaRating = o.decodeIfPresent<QString>(u"mpaaRating");
    i.ratingCountKinopoisk = o.wholeNumberIfPresent(u"ratingCountKinopoisk");
    return i;
}

// "Action, Drama" gives two genres, but "Action,Drama" stays one. "Action, , Drama" yields an
// empty middle part, which is dropped. Parts are not trimmed, so a second space after the comma
// remains at the front of the next genre. No genre at all gives an empty list.
QStringList VODInfo::Info::genres() const
{
    if (!genre)
        return {};
    return genre->split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

std::optional<QUrl> VODInfo::Info::trailerURL() const
{
    // Without XTC:: the name would resolve to this method itself, which accepts no argument.
    return XTC::trailerURL(youtubeTrailer);
}

// Stricter than the film's list entry: added, categoryId and containerExtension are required here
// but optional in VodStream. A film that decodes in the list can therefore still fail here.
VODInfo::MovieData VODInfo::MovieData::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    MovieData m;
    m.streamId = o.wholeNumber(u"streamId");
    m.name = o.decode<QString>(u"name");
    m.added = o.numberText(u"added");
    m.categoryId = o.numberText(u"categoryId");
    m.containerExtension = o.decode<QString>(u"containerExtension");
    m.customSid = o.decodeIfPresent<QString>(u"customSid");
    m.directSource = o.decodeIfPresent<QString>(u"directSource");
    return m;
}

// Both halves must be present and must decode; neither is replaced by a default.
VODInfo VODInfo::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    VODInfo vod;
    vod.info = o.decode<Info>(u"info");
    vod.movieData = o.decode<MovieData>(u"movieData");
    return vod;
}

// Covers the 26 fields of Info that equality compares, including the video and audio arrays, so
// two films that differ in one stream's details are unequal and normally hash differently.
size_t qHash(const VODInfo::Info& i, size_t seed) noexcept
{
    return detail::Hasher(seed)
        .addAll(i.durationSecs, i.duration, i.video, i.audio, i.bitrate, i.kinopoiskUrl, i.tmdbId, i.name, i.genre,
                i.country, i.description, i.releasedate, i.director, i.actors, i.cast, i.rating, i.backdropPath,
                i.oName, i.coverBig, i.movieImage, i.episodeRunTime, i.youtubeTrailer, i.plot, i.age, i.mpaaRating,
                i.ratingCountKinopoisk)
        .result();
}

size_t qHash(const VODInfo::MovieData& m, size_t seed) noexcept
{
    return detail::Hasher(seed)
        .addAll(m.streamId, m.name, m.added, m.categoryId, m.containerExtension, m.customSid, m.directSource)
        .result();
}

// Combines the two halves, so a field added to Info or MovieData reaches this hash through that
// type's own qHash.
size_t qHash(const VODInfo& vod, size_t seed) noexcept
{
    return detail::Hasher(seed).addAll(vod.info, vod.movieData).result();
}

} // namespace XTC
