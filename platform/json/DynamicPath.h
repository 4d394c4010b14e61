#pragma once

#include "platform/json/Value.h"

#include <QJsonValue>
#include <QStringList>

#include <variant>

namespace platform::json {

// One or several image paths: portals send a list of texts, a single text, or something
// unusable, which becomes null rather than failing the reply.
class DynamicPath {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };

    DynamicPath() : value_(Null{}) {}
    static DynamicPath strings(QStringList paths) { return DynamicPath(Variant(std::move(paths))); }
    static DynamicPath string(QString path) { return DynamicPath(Variant(std::move(path))); }
    static DynamicPath null() { return DynamicPath(); }

    bool isStrings() const { return value_.index() == 0; }
    bool isString() const { return value_.index() == 1; }
    bool isNull() const { return value_.index() == 2; }

    // The list; one element for a single text; empty for null.
    QStringList paths() const;

    // A list of texts first; after a type mismatch a single text (whose error then stands);
    // any other failure of the list (a null inside it, say) gives null.
    static DynamicPath decode(const platform::json::Value& value);
    // Always a JSON array of strings (paths()).
    QJsonValue toJson() const;

    bool operator==(const DynamicPath& other) const = default;
    size_t hash(size_t seed) const noexcept;

private:
    using Variant = std::variant<QStringList, QString, Null>;
    explicit DynamicPath(Variant value) : value_(std::move(value)) {}
    Variant value_;
};

inline size_t qHash(const DynamicPath& value, size_t seed = 0) noexcept
{
    return value.hash(seed);
}

} // namespace platform::json
