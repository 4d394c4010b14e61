/*
 * Implements a text map on one array sorted by key, without duplicate keys. Lookup, insertion and
 * removal share the binary search in lowerBound, so they depend on that order, and each way of
 * filling the array has to keep it. Equality and hashing depend on it as well, since they walk the
 * entries in sequence. The JSON functions convert the whole array at once.
 */
#include "app/model/TextMap.h"

#include "platform/sql/StoredJson.h"

#include <QHashFunctions>

#include <algorithm>

namespace M3U {

TextMap::TextMap(std::initializer_list<Entry> entries)
{
    entries_.reserve(qsizetype(entries.size()));
    // Going through insert allows unsorted and repeated keys; for a repeated key the last value
    // wins.
    for (const auto& [key, value] : entries)
        insert(key, value);
}

TextMap TextMap::fromDistinctEntries(QList<Entry> entries)
{
    // Sorting does not merge equal keys. The caller must rule them out, or both entries would stay
    // and size() would count them twice.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    TextMap map;
    map.entries_ = std::move(entries);
    return map;
}

TextMap TextMap::fromSortedDistinctEntries(QList<Entry> entries)
{
    // Looks for a neighbouring pair that is not strictly ascending, which catches duplicates as
    // well as disorder. Q_ASSERT is compiled out of release builds, so there the order rests on
    // the caller alone.
    Q_ASSERT(std::adjacent_find(entries.cbegin(), entries.cend(), [](const Entry& a, const Entry& b) {
                 return !(a.first < b.first);
             }) == entries.cend());
    TextMap map;
    map.entries_ = std::move(entries);
    return map;
}

// Gives the first position whose key is not less than the one sought, or size() when all are
// smaller. Callers must check that bound and then compare the key.
qsizetype TextMap::lowerBound(QStringView key) const
{
    auto it = std::lower_bound(entries_.cbegin(), entries_.cend(), key,
                               [](const Entry& entry, QStringView k) { return QStringView(entry.first) < k; });
    return it - entries_.cbegin();
}

// The pointer leads into the array; changing or destroying the map can leave it dangling.
const QString* TextMap::lookup(QStringView key) const
{
    const qsizetype at = lowerBound(key);
    if (at < entries_.size() && entries_[at].first == key)
        return &entries_[at].second;
    return nullptr;
}

QString TextMap::value(QStringView key) const
{
    const QString* found = lookup(key);
    return found ? *found : QString();
}

std::optional<QString> TextMap::find(QStringView key) const
{
    const QString* found = lookup(key);
    if (!found)
        return std::nullopt;
    return *found;
}

void TextMap::insert(QString key, QString value)
{
    // Entries mostly arrive in no particular order but few: append, then place.
    if (entries_.isEmpty() || entries_.constLast().first < key) {
        // The strict comparison matters: a key equal to the last one must go on to the search
        // below, where its value is replaced. Keys arriving in ascending order take this path and
        // need no search.
        entries_.emplaceBack(std::move(key), std::move(value));
        return;
    }
    const qsizetype at = lowerBound(key);
    if (at < entries_.size() && entries_[at].first == key)
        entries_[at].second = std::move(value);
    else
        entries_.insert(at, Entry(std::move(key), std::move(value)));
}

bool TextMap::remove(QStringView key)
{
    const qsizetype at = lowerBound(key);
    if (at < entries_.size() && entries_[at].first == key) {
        entries_.removeAt(at);
        return true;
    }
    return false;
}

QJsonObject TextMap::toJsonObject() const
{
    QJsonObject object;
    for (const auto& [key, value] : entries_)
        object.insert(key, value);
    return object;
}

std::optional<TextMap> TextMap::fromJsonObject(const QJsonObject& object)
{
    TextMap map;
    map.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is not text rejects the whole object; no partial map is returned.
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QByteArray TextMap::toJsonUtf8() const
{
    return platform::sql::StoredJson::formatTextMap(entries_);
}

QString TextMap::toJsonText() const
{
    return QString::fromUtf8(toJsonUtf8());
}

std::optional<TextMap> TextMap::fromJsonUtf8(QByteArrayView text)
{
    auto entries = platform::sql::StoredJson::parseTextMap(text);
    if (!entries)
        return std::nullopt;
    // parseTextMap must deliver strictly ascending keys, because nothing is sorted on this path.
    return fromSortedDistinctEntries(std::move(*entries));
}

std::optional<TextMap> TextMap::fromJsonText(const QString& text)
{
    return fromJsonUtf8(text.toUtf8());
}

// Equal maps hash alike however they were filled: inserting b then a leaves the same array as a
// then b.
size_t qHash(const TextMap& map, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, map.size());
    for (const auto& [key, value] : map) {
        seed = combine(seed, key);
        seed = combine(seed, value);
    }
    return seed;
}

} // namespace M3U
