#pragma once

#include "platform/json/Decoding.h"
#include "platform/json/DynamicBool.h"
#include "platform/json/DynamicDouble.h"
#include "platform/json/DynamicNumber.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace STB {

using platform::json::DynamicBool;
using platform::json::DynamicDouble;
using platform::json::DynamicNumber;

// One entry of a portal's film and series catalogue: a film, a series, or a season of a series.
// Fields marked "kept" are decoded and compared but read by nothing else.
struct Stream {
    DynamicNumber id; // a season's id carries its number after ":" ("4077:2")
    QString name;
    std::optional<QString> description;
    std::optional<DynamicNumber> categoryId; // kept
    std::optional<QString> director;         // names joined by ", "
    std::optional<QString> actors;           // names joined by ", "
    std::optional<QString> year;
    std::optional<QString> age;
    std::optional<QString> genresStr; // names joined by ", "
    std::optional<DynamicDouble> rating;
    std::optional<DynamicDouble> ratingImdb;
    std::optional<DynamicDouble> ratingKinopoisk;
    std::optional<QString> ratingCountImdb; // kept
    std::optional<QList<qint64>> series;    // a season's episode numbers
    QString cmd;                            // a film's link command
    std::optional<QString> screenshotUri;   // the poster
    std::optional<DynamicNumber> tmdbId;    // kept from here on, unless noted
    std::optional<QString> owner;
    std::optional<QString> oldName;
    std::optional<QString> oName;
    std::optional<QString> fname;
    std::optional<QString> pic;
    std::optional<qint64> cost;
    std::optional<DynamicNumber> time; // running time in minutes
    std::optional<QString> file;
    std::optional<QString> path;
    std::optional<QString> datumProtocol;
    std::optional<QString> rtspUrl;
    std::optional<qint64> censored;
    std::optional<qint64> volumeCorrection;
    std::optional<DynamicNumber> genreId;
    std::optional<DynamicNumber> genreId1;
    std::optional<DynamicNumber> genreId2;
    std::optional<DynamicNumber> genreId3;
    std::optional<DynamicNumber> genreId4;
    std::optional<DynamicNumber> catGenreId1;
    std::optional<DynamicNumber> catGenreId2;
    std::optional<DynamicNumber> catGenreId3;
    std::optional<DynamicNumber> catGenreId4;
    std::optional<QString> added;
    std::optional<QString> comments;
    std::optional<QString> autocompleteProvider;
    std::optional<QString> weekAndMore;
    DynamicBool hd;
    DynamicBool isMovie;
    DynamicBool isSeries;
    DynamicBool hasFiles;
    DynamicBool lock;
    DynamicBool fav;
    DynamicBool forRent;

    static Stream decode(const platform::json::Value& value);
    // Under the field names; absent optional fields are left out.
    QJsonObject toJsonObject() const;

    struct Credit {
        QString role; // "Director" or "Actor", a key for the screens to translate
        QString name;
        friend bool operator==(const Credit&, const Credit&) = default;
    };

    // The first rating present of imdb, kinopoisk and the portal's own, on a scale of 5. None
    // when there is none, or when the chosen one reads as NaN or infinity.
    std::optional<double> bestRating() const;
    // The number after the one ":" of the id ("4077:2" gives 2); none otherwise.
    std::optional<qint64> seasonNumber() const;
    // "S02E05" for a season entry, "EP05" otherwise.
    QString episodeLabel(qint64 episode) const;
    // The part of `cmd` after its last blank: what "create_link" is sent for a film.
    QString cmdURLString() const;
    QStringList genres() const;
    QList<Credit> credits() const;
    // The running time as "1h 35m"; none below two minutes or for a time that does not read.
    std::optional<QString> durationText() const;

    friend bool operator==(const Stream&, const Stream&) = default;
};

namespace CreditRole {
inline constexpr QLatin1StringView director{"Director"};
inline constexpr QLatin1StringView actor{"Actor"};
} // namespace CreditRole

size_t qHash(const Stream& stream, size_t seed = 0);

} // namespace STB
