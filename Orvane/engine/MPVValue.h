#pragma once

#include <QByteArray>
#include <QString>

#include <mpv/client.h>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace orvane {

// One engine value copied out of libmpv's memory, so nothing points into an event or a node
// once it is made.
class MPVValue {
public:
    using Array = std::vector<MPVValue>;
    using Map = std::map<QString, MPVValue>;

    MPVValue() = default; // absent
    explicit MPVValue(QString text) : value_(std::move(text)) {}
    explicit MPVValue(bool flag) : value_(flag) {}
    explicit MPVValue(int64_t number) : value_(number) {}
    explicit MPVValue(double number) : value_(number) {}
    explicit MPVValue(Array array) : value_(std::move(array)) {}
    explicit MPVValue(Map map) : value_(std::move(map)) {}
    explicit MPVValue(QByteArray bytes) : value_(std::move(bytes)) {}

    // Converts one node; throws MPVError::unsupportedMPVNodeFormat for OSD strings, nested
    // NODE and unknown formats, also when such a node sits anywhere inside an array or map.
    static MPVValue fromNode(const mpv_node& node);
    // The value an event's property data points to, read as `format` (MPV_FORMAT_NODE data is
    // an mpv_node; NONE gives the absent value).
    static MPVValue fromData(mpv_format format, const void* data);

    bool isAbsent() const { return std::holds_alternative<std::monostate>(value_); }
    const QString* text() const { return std::get_if<QString>(&value_); }
    std::optional<bool> flag() const;
    std::optional<int64_t> integer() const;
    std::optional<double> number() const; // a double, or an integer read as double
    const Array* array() const { return std::get_if<Array>(&value_); }
    const Map* map() const { return std::get_if<Map>(&value_); }
    const QByteArray* bytes() const { return std::get_if<QByteArray>(&value_); }

    bool operator==(const MPVValue& other) const { return value_ == other.value_; }

private:
    std::variant<std::monostate, QString, bool, int64_t, double, Array, Map, QByteArray> value_;
};

// The debugging text of a node, nested entries indented four spaces per level.
QString debugDescription(const mpv_node& node, const QString& indent = {});

// The shortest decimal text that reads back as the same double; whole numbers keep ".0".
QString shortestDecimal(double value);

} // namespace orvane
