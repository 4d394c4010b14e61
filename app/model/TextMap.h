#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace M3U {

// A map of text to text kept as one sorted array: playlist attributes hold a handful of entries
// per channel and a playlist holds a hundred thousand channels, so one allocation per map (and
// a shared copy when many channels carry the same map) matters more than asymptotic lookup.
// Iteration is in key order, which is also the order the JSON form writes.
class TextMap {
public:
    using Entry = std::pair<QString, QString>;
    using const_iterator = QList<Entry>::const_iterator;

    TextMap() = default;
    TextMap(std::initializer_list<Entry> entries);
    // From entries whose keys are all different, in any order: one sort instead of an insert each.
    static TextMap fromDistinctEntries(QList<Entry> entries);
    // From entries already in key order, keys all different: taken as they are.
    static TextMap fromSortedDistinctEntries(QList<Entry> entries);

    bool isEmpty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    bool contains(QStringView key) const { return lookup(key) != nullptr; }
    // The value, or an empty text when the key is missing.
    QString value(QStringView key) const;
    // The value, or nothing when the key is missing (an empty value is a value).
    std::optional<QString> find(QStringView key) const;
    const QString* lookup(QStringView key) const;

    // Sets the value of a key, replacing an earlier one.
    void insert(QString key, QString value);
    bool remove(QStringView key);
    void clear() { entries_.clear(); }
    void reserve(qsizetype n) { entries_.reserve(n); }

    const_iterator begin() const { return entries_.cbegin(); }
    const_iterator end() const { return entries_.cend(); }

    bool operator==(const TextMap& other) const = default;

    QJsonObject toJsonObject() const;
    // Nothing when a value is not a text.
    static std::optional<TextMap> fromJsonObject(const QJsonObject& object);
    // The stored form of a map column (StoredJson's): a JSON object with sorted keys, "/"
    // written as "\/".
    QByteArray toJsonUtf8() const;
    QString toJsonText() const;
    // Nothing when the text is not a JSON object of texts.
    static std::optional<TextMap> fromJsonUtf8(QByteArrayView text);
    static std::optional<TextMap> fromJsonText(const QString& text);

private:
    qsizetype lowerBound(QStringView key) const;
    QList<Entry> entries_;
};

size_t qHash(const TextMap& map, size_t seed = 0) noexcept;

} // namespace M3U

Q_DECLARE_TYPEINFO(M3U::TextMap, Q_RELOCATABLE_TYPE);
