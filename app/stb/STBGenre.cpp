/*
 * Converts a genre between the portal's JSON and the struct, and hashes it over the same fields
 * that equality compares. Absent optional fields stay absent in both directions instead of turning
 * into empty or zero values.
 */
#include "app/stb/STBGenre.h"

#include <QHash>

namespace STB {

Genre Genre::decode(const platform::json::Value& value)
{
    const platform::json::Object object(value);
    Genre genre;
    genre.id = object.decode<DynamicNumber>(u"id");
    genre.title = object.decode<QString>(u"title");
    genre.alias = object.decodeIfPresent<QString>(u"alias");
    genre.activeSub = object.decodeIfPresent<bool>(u"activeSub");
    genre.modified = object.decodeIfPresent<QString>(u"modified");
    genre.censored = object.wholeNumberIfPresent(u"censored");
    genre.number = object.wholeNumberIfPresent(u"number");
    return genre;
}

QJsonObject Genre::toJsonObject() const
{
    QJsonObject object;
    // The id is written as text through stringValue(), unlike the id of Profile, which uses
    // toJson().
    object.insert(QStringLiteral("id"), id.stringValue());
    object.insert(QStringLiteral("title"), title);
    if (alias)
        object.insert(QStringLiteral("alias"), *alias);
    // Tests presence, not the value: a stored false is still written.
    if (activeSub)
        object.insert(QStringLiteral("activeSub"), *activeSub);
    if (modified)
        object.insert(QStringLiteral("modified"), *modified);
    if (censored)
        object.insert(QStringLiteral("censored"), *censored);
    if (number)
        object.insert(QStringLiteral("number"), *number);
    return object;
}

size_t qHash(const Genre& genre, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, genre.id);
    seed = combine(seed, genre.title);
    // Mixing in the presence flag first keeps an absent field apart from an empty one: no alias
    // adds false alone, while an alias of "" adds true and then the hash of "".
    const auto optional = [&](const auto& field) {
        seed = combine(seed, field.has_value());
        if (field)
            seed = combine(seed, *field);
    };
    optional(genre.alias);
    optional(genre.activeSub);
    optional(genre.modified);
    optional(genre.censored);
    optional(genre.number);
    return seed;
}

} // namespace STB
