#pragma once

#include "platform/json/Decoding.h"
#include "platform/json/ListFirstDecoding.h"

#include <QHashFunctions>
#include <QList>

#include <variant>

namespace platform::json {

// A list of records that portals send as a list, as a single record, or as something that
// becomes null: a list whose decoding fails for any reason but a type mismatch (a missing key
// or a null inside an element) is null, not a failed reply. A type mismatch anywhere in the
// list moves on to reading one record, whose error then stands.
template <typename T>
class DynamicArray {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };

    DynamicArray() : value_(Null{}) {}
    static DynamicArray values(QList<T> list) { return DynamicArray(Variant(std::in_place_index<0>, std::move(list))); }
    static DynamicArray value(T element) { return DynamicArray(Variant(std::in_place_index<1>, std::move(element))); }
    static DynamicArray null() { return DynamicArray(); }

    bool isValues() const { return value_.index() == 0; }
    bool isValue() const { return value_.index() == 1; }
    bool isNull() const { return value_.index() == 2; }

    // The list; one element for a single record; empty for null.
    QList<T> elements() const
    {
        switch (value_.index()) {
        case 0:
            return std::get<0>(value_);
        case 1:
            return {std::get<1>(value_)};
        default:
            return {};
        }
    }

    static DynamicArray decode(const Value& json)
    {
        return decodeListFirst<QList<T>, DynamicArray>(
            json, [](QList<T> list) { return values(std::move(list)); },
            [&] { return value(json.template decode<T>()); });
    }

    bool operator==(const DynamicArray& other) const = default;
    size_t hash(size_t seed) const noexcept
    {
        const auto& array = *this;
        seed = qHashMulti(seed, array.value_.index());
        switch (array.value_.index()) {
        case 0: {
            const auto& list = std::get<0>(array.value_);
            return qHashRange(list.begin(), list.end(), qHashMulti(seed, list.size()));
        }
        case 1:
            return qHash(std::get<1>(array.value_), seed);
        default:
            return seed;
        }
    }

private:
    using Variant = std::variant<QList<T>, T, Null>;
    explicit DynamicArray(Variant value) : value_(std::move(value)) {}
    Variant value_;
};

template <typename T>
size_t qHash(const DynamicArray<T>& array, size_t seed = 0) noexcept
{
    return array.hash(seed);
}

} // namespace platform::json
