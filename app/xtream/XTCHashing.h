#pragma once

#include <QHashFunctions>
#include <QMap>

#include <optional>

namespace XTC::detail {

// Feeds fields one after another; an absent optional feeds its own marker, so (none, x) and
// (x, none) hash apart.
class Hasher {
public:
    explicit Hasher(size_t seed) : seed_(seed) {}

    template <typename T>
    Hasher& add(const T& value)
    {
        seed_ = qHashMulti(seed_, value);
        return *this;
    }
    template <typename T>
    Hasher& add(const std::optional<T>& value)
    {
        seed_ = qHashMulti(seed_, value.has_value());
        if (value)
            add(*value);
        return *this;
    }
    // Maps are kept sorted, so entries feed in key order whatever the reply's order was.
    template <typename V>
    Hasher& add(const QMap<QString, V>& map)
    {
        seed_ = qHashMulti(seed_, map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            seed_ = qHashMulti(seed_, it.key(), it.value());
        return *this;
    }
    template <typename T>
    Hasher& add(const QList<T>& list)
    {
        seed_ = qHashRange(list.begin(), list.end(), qHashMulti(seed_, list.size()));
        return *this;
    }

    template <typename... Fields>
    Hasher& addAll(const Fields&... fields)
    {
        (add(fields), ...);
        return *this;
    }

    size_t result() const { return seed_; }

private:
    size_t seed_;
};

} // namespace XTC::detail
