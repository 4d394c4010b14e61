#pragma once

#include "app/xtream/XTCEpisode.h"

#include <QList>
#include <QMap>

#include <variant>

// The episodes of a series grouped by season, as a list of per-season lists or as an object
// keyed by season. A list that fails for any reason but a type mismatch (an episode without
// "info", say) becomes null, so the rest of the series still shows; a type mismatch moves on
// to the object form, whose error then stands.
class DynamicEpisodes {
public:
    using Season = QList<XTC::Episode>;
    struct Null {
        bool operator==(const Null&) const = default;
    };

    DynamicEpisodes() : value_(Null{}) {}
    static DynamicEpisodes array(QList<Season> seasons) { return DynamicEpisodes(Variant(std::move(seasons))); }
    static DynamicEpisodes dictionary(QMap<QString, Season> seasons) { return DynamicEpisodes(Variant(std::move(seasons))); }
    static DynamicEpisodes null() { return DynamicEpisodes(); }

    bool isArray() const { return value_.index() == 0; }
    bool isDictionary() const { return value_.index() == 1; }
    bool isNull() const { return value_.index() == 2; }

    // The season map: the object form as sent; for the list form each inner list under the
    // decimal text of its first episode's season ("0" when it has none or the list is empty),
    // a later list replacing an earlier one under the same key; empty for null.
    QMap<QString, Season> dictionary() const;

    static DynamicEpisodes decode(const platform::json::Value& value);

    bool operator==(const DynamicEpisodes& other) const = default;
    size_t hash(size_t seed) const noexcept;

private:
    using Variant = std::variant<QList<Season>, QMap<QString, Season>, Null>;
    explicit DynamicEpisodes(Variant value) : value_(std::move(value)) {}
    Variant value_;
};

inline size_t qHash(const DynamicEpisodes& episodes, size_t seed = 0) noexcept
{
    return episodes.hash(seed);
}
