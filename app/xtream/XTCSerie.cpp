/*
 * Converts one entry of the series list between JSON and a Serie, and derives a trailer address
 * and a hash from it. decode fills a fresh Serie from a JSON object, and toJson writes the fields
 * back under the key names that decode reads, so a key renamed on one side has to be renamed on
 * the other. A new field needs a line in decode, in toJson and in qHash, while the defaulted
 * equality picks it up by itself.
 */
#include "app/xtream/XTCSerie.h"

#include "app/xtream/XTCHashing.h"
#include "app/xtream/XTCJsonWriting.h"
#include "app/xtream/XTCTrailer.h"
#include "platform/json/Decoding.h"

namespace XTC {

// Only num, name and seriesId are read in the required form; the other thirteen fields are
// optional and stay disengaged when they have no value. lastModified, episodeRunTime and
// categoryId go through the number-text reader and are held as text.
Serie Serie::decode(const platform::json::Value& value)
{
    const platform::json::Object object(value);
    Serie serie;
    serie.num = object.wholeNumber(u"num");
    serie.name = object.decode<QString>(u"name");
    serie.seriesId = object.wholeNumber(u"seriesId");
    serie.cover = object.decodeIfPresent<QString>(u"cover");
    serie.plot = object.decodeIfPresent<QString>(u"plot");
    serie.cast = object.decodeIfPresent<QString>(u"cast");
    serie.director = object.decodeIfPresent<QString>(u"director");
    serie.genre = object.decodeIfPresent<QString>(u"genre");
    serie.releaseDate = object.decodeIfPresent<QString>(u"releaseDate");
    serie.lastModified = object.numberTextIfPresent(u"lastModified");
    serie.rating = object.decodeIfPresent<DynamicDouble>(u"rating");
    serie.rating5Based = object.decodeIfPresent<DynamicDouble>(u"rating5Based");
    serie.backdropPath = object.decodeIfPresent<DynamicPath>(u"backdropPath");
    serie.youtubeTrailer = object.decodeIfPresent<QString>(u"youtubeTrailer");
    serie.episodeRunTime = object.numberTextIfPresent(u"episodeRunTime");
    serie.categoryId = object.numberTextIfPresent(u"categoryId");
    return serie;
}

// The three required fields go straight into the initial object, so they are written even when
// they hold 0 or an empty name. The optional ones follow through insertIfPresent.
QJsonObject Serie::toJson() const
{
    QJsonObject object{
        {QStringLiteral("num"), num},
        {QStringLiteral("name"), name},
        {QStringLiteral("seriesId"), seriesId},
    };
    detail::insertIfPresent(object, QStringLiteral("cover"), cover);
    detail::insertIfPresent(object, QStringLiteral("plot"), plot);
    detail::insertIfPresent(object, QStringLiteral("cast"), cast);
    detail::insertIfPresent(object, QStringLiteral("director"), director);
    detail::insertIfPresent(object, QStringLiteral("genre"), genre);
    detail::insertIfPresent(object, QStringLiteral("releaseDate"), releaseDate);
    detail::insertIfPresent(object, QStringLiteral("lastModified"), lastModified);
    detail::insertIfPresent(object, QStringLiteral("rating"), rating);
    detail::insertIfPresent(object, QStringLiteral("rating5Based"), rating5Based);
    detail::insertIfPresent(object, QStringLiteral("backdropPath"), backdropPath);
    detail::insertIfPresent(object, QStringLiteral("youtubeTrailer"), youtubeTrailer);
    detail::insertIfPresent(object, QStringLiteral("episodeRunTime"), episodeRunTime);
    detail::insertIfPresent(object, QStringLiteral("categoryId"), categoryId);
    return object;
}

std::optional<QUrl> Serie::trailerURL() const
{
    // The XTC:: prefix is needed: inside the class the bare name finds this method, which takes no
    // argument, and the call would not compile.
    return XTC::trailerURL(youtubeTrailer);
}

// Hashes the same sixteen fields that the defaulted equality compares, so equal series get equal
// hashes for the same seed. A field that equality ignored must not be added here, or equal keys
// could land in different buckets.
size_t qHash(const Serie& serie, size_t seed) noexcept
{
    return detail::Hasher(seed)
        .addAll(serie.num, serie.name, serie.seriesId, serie.cover, serie.plot, serie.cast, serie.director, serie.genre,
                serie.releaseDate, serie.lastModified, serie.rating, serie.rating5Based, serie.backdropPath,
                serie.youtubeTrailer, serie.episodeRunTime, serie.categoryId)
        .result();
}

} // namespace XTC
