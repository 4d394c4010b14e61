#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

namespace platform::sql {

// One value bound to a statement parameter: NULL, integer, real, text or blob, as SQLite
// stores them. Booleans become 0/1. Dates and maps are coded to text first (StoredDate.h, StoredJson.h).
class Value {
public:
    using Storage = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    Value() = default;
    Value(std::nullopt_t) {}
    Value(std::nullptr_t) {}
    Value(bool v) : storage_(qint64(v ? 1 : 0)) {}
    template <typename I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I v) : storage_(qint64(v)) {}
    Value(double v) : storage_(v) {}
    Value(const QString& v) : storage_(v) {}
    Value(QString&& v) : storage_(std::move(v)) {}
    Value(const char* v) : storage_(QString::fromUtf8(v)) {}
    Value(const QByteArray& v) : storage_(v) {}
    template <typename T>
    Value(const std::optional<T>& v)
    {
        if (v)
            *this = Value(*v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
    const Storage& storage() const { return storage_; }
    friend bool operator==(const Value&, const Value&) = default;

private:
    Storage storage_;
};

} // namespace platform::sql
