/*
 * Turns one JSON object into a catalogue entry, writes it back as JSON, hashes it and derives the
 * values shown for it. One field list, walked by a visitor, drives decoding, encoding and hashing,
 * so the three cover the same fields under the same names. Decoding goes from the object's members
 * through a name-to-position table to the matching field, then checks that the required ones
 * arrived. The remaining methods are const reads of the decoded fields and can be called in any
 * order.
 */
#include "app/stb/STBStream.h"

#include "app/stb/STBCommand.h"

#include "platform/json/NumberText.h"
#include "platform/text/AbbreviatedDuration.h"

#include <QHash>
#include <QJsonArray>

#include <bitset>
#include <cmath>
#include <limits>
#include <type_traits>

namespace STB {

namespace {

// Tells the visitors at compile time whether a field may be absent. It matches the bare type only,
// so callers strip references, and const where there is one, before asking.
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

// Every field with its name, in record order: one list for decoding, encoding and hashing.
template <typename Self, typename Visit>
void forEachField(Self& s, Visit&& visit)
{
    // A field's place in this list is its index in both the lookup table and the bitset of
    // decode(). Names must therefore be distinct, and the list may not outgrow the 64 bits there.
    // A member missing from the list would still be compared by ==, but never decoded, encoded or
    // hashed.
    visit(u"id", s.id);
    visit(u"name", s.name);
    visit(u"description", s.description);
    visit(u"categoryId", s.categoryId);
    visit(u"director", s.director);
    visit(u"actors", s.actors);
    visit(u"year", s.year);
    visit(u"age", s.age);
    visit(u"genresStr", s.genresStr);
    visit(u"rating", s.rating);
    visit(u"ratingImdb", s.ratingImdb);
    visit(u"ratingKinopoisk", s.ratingKinopoisk);
    visit(u"ratingCountImdb", s.ratingCountImdb);
    visit(u"series", s.series);
    visit(u"cmd", s.cmd);
    visit(u"screenshotUri", s.screenshotUri);
    visit(u"tmdbId", s.tmdbId);
    visit(u"owner", s.owner);
    visit(u"oldName", s.oldName);
    visit(u"oName", s.oName);
    visit(u"fname", s.fname);
    visit(u"pic", s.pic);
    visit(u"cost", s.cost);
    visit(u"time", s.time);
    visit(u"file", s.file);
    visit(u"path", s.path);
    visit(u"datumProtocol", s.datumProtocol);
    visit(u"rtspUrl", s.rtspUrl);
    visit(u"censored", s.censored);
    visit(u"volumeCorrection", s.volumeCorrection);
    visit(u"genreId", s.genreId);
    visit(u"genreId1", s.genreId1);
    visit(u"genreId2", s.genreId2);
    visit(u"genreId3", s.genreId3);
    visit(u"genreId4", s.genreId4);
    visit(u"catGenreId1", s.catGenreId1);
    visit(u"catGenreId2", s.catGenreId2);
    visit(u"catGenreId3", s.catGenreId3);
    visit(u"catGenreId4", s.catGenreId4);
    visit(u"added", s.added);
    visit(u"comments", s.comments);
    visit(u"autocompleteProvider", s.autocompleteProvider);
    visit(u"weekAndMore", s.weekAndMore);
    visit(u"hd", s.hd);
    visit(u"isMovie", s.isMovie);
    visit(u"isSeries", s.isSeries);
    visit(u"hasFiles", s.hasFiles);
    visit(u"lock", s.lock);
    visit(u"fav", s.fav);
    visit(u"forRent", s.forRent);
}

// Whole numbers arrive as numbers from one portal and as digits in text from the next.
template <typename Field>
Field decodeField(const platform::json::Value& value)
{
    if constexpr (std::is_same_v<Field, qint64>) {
        return value.toWholeNumber();
    } else if constexpr (std::is_same_v<Field, QList<qint64>>) {
        // Elements are converted one by one, so [1, "2"] gives 1 and 2; order and duplicates are
        // kept.
        QList<qint64> numbers;
        platform::json::Array(value).forEach([&](const platform::json::Value& element) { numbers.append(element.toWholeNumber()); });
        return numbers;
    } else {
        return value.template decode<Field>();
    }
}

// Texts split at ", " with nothing trimmed.
QStringList splitNames(const QString& text, Qt::SplitBehavior behavior)
{
    // Genres drop empty parts while credits keep them, hence the behavior argument.
    return text.split(QStringLiteral(", "), behavior);
}

} // namespace

// One pass over the object's members, each converted once and dispatched to its field: with
// fifty fields, looking each field up among the members would cost fifty scans per entry.
Stream Stream::decode(const platform::json::Value& value)
{
    // Built once, on the first call, and only read afterwards. Static initialisation is
    // thread-safe, which matters because replies may be decoded on worker threads. The size is
    // taken before each insert, so "id" gets 0, "name" 1 and so on.
    static const QHash<QString, int> fieldIndexes = [] {
        QHash<QString, int> indexes;
        Stream names;
        forEachField(names, [&](QStringView name, auto&) { indexes.insert(name.toString(), int(indexes.size())); });
        return indexes;
    }();

    const platform::json::Object object(value);
    // The keys from entries() are matched by hand here, so the key conversion the value asks for
    // has to be applied by hand too.
    const bool convert = value.keyDecoding() == platform::json::KeyDecoding::ConvertFromSnakeCase;
    Stream stream;
    std::bitset<64> seen;
    for (const auto& member : object.entries()) {
        const auto found = fieldIndexes.constFind(convert ? platform::json::convertFromSnakeCase(member.key) : member.key);
        if (found == fieldIndexes.cend() || seen.test(*found))
            continue; // unknown, or a later member for a field already filled: the first wins
        seen.set(*found);
        int index = 0;
        // The fields differ in type and cannot be indexed at run time, so the visitor walks them
        // all and acts only at the position found.
        forEachField(stream, [&](QStringView, auto& field) {
            if (index++ != *found)
                return;
            using Field = std::remove_reference_t<decltype(field)>;
            if constexpr (IsOptional<Field>::value) {
                // A null leaves the field empty yet still counts as seen: with "year" given as
                // null and then as "1999", year stays empty.
                if (!member.value.isNull())
                    field = decodeField<typename Field::value_type>(member.value);
            } else {
                field = decodeField<Field>(member.value);
            }
        });
    }
    // Required fields can be checked only after the whole pass, since members come in any order.
    // The first one missing in list order is reported, by its field name and not its snake-case
    // key.
    int index = 0;
    forEachField(stream, [&](QStringView name, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (!IsOptional<Field>::value) {
            if (!seen.test(index))
                object.failKeyNotFound(name);
        }
        // Counts optional fields as well; otherwise the index would drift from the bits set above.
        ++index;
    });
    return stream;
}

QJsonObject Stream::toJsonObject() const
{
    QJsonObject object;
    const auto toJson = [](const auto& value) -> QJsonValue {
        using Value = std::remove_cvref_t<decltype(value)>;
        // The list has to be tested first, as it has no toJson() and no direct QJsonValue
        // conversion. Types with their own toJson() come next, and plain texts and numbers last.
        if constexpr (std::is_same_v<Value, QList<qint64>>) {
            QJsonArray array;
            for (const qint64 number : value)
                array.append(number);
            return array;
        } else if constexpr (requires { value.toJson(); }) {
            return value.toJson();
        } else {
            return QJsonValue(value);
        }
    };
    // Visiting a const record gives const fields, so const is removed along with the reference; a
    // const optional would not match IsOptional.
    forEachField(*this, [&](QStringView name, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (IsOptional<Field>::value) {
            if (field)
                object.insert(name.toString(), toJson(*field));
        } else {
            object.insert(name.toString(), toJson(field));
        }
    });
    return object;
}

std::optional<double> Stream::bestRating() const
{
    // The choice goes by presence alone: an imdb rating that turns out to be NaN gives no rating,
    // even if kinopoisk holds a usable one.
    const std::optional<DynamicDouble>& chosen = ratingImdb ? ratingImdb : ratingKinopoisk ? ratingKinopoisk : rating;
    if (!chosen)
        return std::nullopt;
    // A rating that reads as NaN or infinity is no rating; any other text that does not read is 0.
    if (chosen->isString()) {
        const auto read = platform::json::NumberText::readCDouble(QStringView(chosen->stringValue()));
        if (read && !std::isfinite(*read))
            return std::nullopt;
    }
    const double value = chosen->doubleValue();
    if (!std::isfinite(value))
        return std::nullopt;
    // Halving brings the rating to the scale of 5: 7.4 becomes 3.7.
    return value * 0.5;
}

std::optional<qint64> Stream::seasonNumber() const
{
    // Exactly one colon with text after it is required, so "4077", "4077:" and "1:2:3" give none.
    const QStringList parts = id.stringValue().split(QLatin1Char(':'));
    if (parts.size() != 2 || parts[1].isEmpty())
        return std::nullopt;
    return platform::json::NumberText::readDecimalInteger(parts[1]);
}

QString Stream::episodeLabel(qint64 episode) const
{
    // Two digits are a minimum, not a limit: episode 112 of season 2 reads "S02E112".
    if (const auto season = seasonNumber())
        return QString::asprintf("S%02lldE%02lld", static_cast<long long>(*season), static_cast<long long>(episode));
    return QString::asprintf("EP%02lld", static_cast<long long>(episode));
}

QString Stream::cmdURLString() const
{
    return commandAddressText(cmd);
}

QStringList Stream::genres() const
{
    return genresStr ? splitNames(*genresStr, Qt::SkipEmptyParts) : QStringList();
}

QList<Stream::Credit> Stream::credits() const
{
    // Directors come before actors, each in text order. Empty parts stay as rows, so "A, , B"
    // gives three, the middle one without a name.
    QList<Credit> rows;
    if (director)
        for (const QString& name : splitNames(*director, Qt::KeepEmptyParts))
            rows.append({CreditRole::director, name});
    if (actors)
        for (const QString& name : splitNames(*actors, Qt::KeepEmptyParts))
            rows.append({CreditRole::actor, name});
    return rows;
}

std::optional<QString> Stream::durationText() const
{
    if (!time)
        return std::nullopt;
    const qint64 minutes = time->intValue();
    // The upper bound keeps the multiplication by 60 below from overflowing; 95 minutes passes and
    // becomes 5700 seconds.
    if (minutes < 2 || minutes > std::numeric_limits<qint64>::max() / 60)
        return std::nullopt;
    // Whole minutes never leave seconds, so the text holds day, hour and minute at most.
    return platform::text::abbreviatedDuration(minutes * 60);
}

size_t qHash(const Stream& stream, size_t seed)
{
    QtPrivate::QHashCombine combine;
    forEachField(stream, [&](QStringView, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (IsOptional<Field>::value) {
            // Mixing in presence first separates an absent text from a present but empty one.
            // Equality compares the same fields, so equal entries hash alike for the same seed.
            seed = combine(seed, field.has_value());
            if (field)
                seed = combine(seed, *field);
        } else {
            seed = combine(seed, field);
        }
    });
    return seed;
}

} // namespace STB
