/*
 * Converts libmpv's tagged nodes into owned MPVValue trees and renders nodes and doubles as text.
 * Event data enters through fromData, which wraps a bare value in a temporary node so that
 * fromNode holds the conversion rules; fromNode calls itself for arrays and maps. debugDescription
 * walks the same node shapes but prints a format it does not know instead of throwing.
 */
#include "Orvane/engine/MPVValue.h"

#include "Orvane/engine/MPVError.h"

#include <charconv>

namespace orvane {

// Strict by type: an integer 1 gives no flag, and a flag gives no integer.
std::optional<bool> MPVValue::flag() const
{
    if (auto f = std::get_if<bool>(&value_))
        return *f;
    return std::nullopt;
}

std::optional<int64_t> MPVValue::integer() const
{
    if (auto i = std::get_if<int64_t>(&value_))
        return *i;
    return std::nullopt;
}

std::optional<double> MPVValue::number() const
{
    if (auto d = std::get_if<double>(&value_))
        return *d;
    // Integers are widened so that callers need not care which numeric type libmpv chose. Beyond 2
    // to the power 53 the double may be rounded; integer() keeps the exact value.
    if (auto i = std::get_if<int64_t>(&value_))
        return double(*i);
    return std::nullopt;
}

MPVValue MPVValue::fromNode(const mpv_node& node)
{
    switch (node.format) {
    case MPV_FORMAT_NONE:
        return {};
    case MPV_FORMAT_STRING:
        // A null string becomes empty text, which is a present value, unlike the absent one made
        // for MPV_FORMAT_NONE.
        return MPVValue(QString::fromUtf8(node.u.string ? node.u.string : ""));
    case MPV_FORMAT_FLAG:
        return MPVValue(node.u.flag != 0);
    case MPV_FORMAT_INT64:
        return MPVValue(int64_t(node.u.int64));
    case MPV_FORMAT_DOUBLE:
        return MPVValue(node.u.double_);
    case MPV_FORMAT_NODE_ARRAY: {
        Array array;
        const mpv_node_list* list = node.u.list;
        // The list pointer is checked in the loop condition, so a null list gives an empty array.
        // If an element throws, the array built so far is dropped and the whole conversion fails.
        for (int i = 0; list && i < list->num; ++i)
            array.push_back(fromNode(list->values[i]));
        return MPVValue(std::move(array));
    }
    case MPV_FORMAT_NODE_MAP: {
        Map map;
        const mpv_node_list* list = node.u.list;
        for (int i = 0; list && i < list->num; ++i)
            map.insert_or_assign(QString::fromUtf8(list->keys[i]), fromNode(list->values[i]));
        return MPVValue(std::move(map));
    }
    case MPV_FORMAT_BYTE_ARRAY: {
        const mpv_byte_array* bytes = node.u.ba;
        if (!bytes || !bytes->data)
            return MPVValue(QByteArray());
        // The size is passed along because the data may contain zero bytes and has no terminator.
        return MPVValue(QByteArray(static_cast<const char*>(bytes->data), qsizetype(bytes->size)));
    }
    default:
        throw MPVError::unsupportedMPVNodeFormat(uint32_t(node.format));
    }
}

MPVValue MPVValue::fromData(mpv_format format, const void* data)
{
    if (format == MPV_FORMAT_NONE || !data)
        return {};
    // Node data already has its own format tag, so it goes straight to fromNode; wrapping it would
    // produce a nested NODE, which fromNode rejects.
    if (format == MPV_FORMAT_NODE)
        return fromNode(*static_cast<const mpv_node*>(data));
    mpv_node node{};
    node.format = format;
    switch (format) {
    case MPV_FORMAT_STRING:
    // String data points to a char pointer, not to the characters, hence the extra dereference. An
    // OSD string keeps its format in the wrapper, so fromNode still throws for it.
    case MPV_FORMAT_OSD_STRING: node.u.string = *static_cast<char* const*>(data); break;
    case MPV_FORMAT_FLAG: node.u.flag = *static_cast<const int*>(data); break;
    case MPV_FORMAT_INT64: node.u.int64 = *static_cast<const int64_t*>(data); break;
    case MPV_FORMAT_DOUBLE: node.u.double_ = *static_cast<const double*>(data); break;
    default: break; // conversion reports the format
    }
    return fromNode(node);
}

QString shortestDecimal(double value)
{
    char buffer[64];
    // Without a precision argument to_chars picks the shortest text that reads back as the same
    // double, always with a dot whatever the locale.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = ec == std::errc() ? QString::fromLatin1(buffer, int(end - buffer)) : QString::number(value);
    bool plain = true;
    // Digits and minus signs alone mean the text looks like an integer. 25.0 comes out as "25" and
    // becomes "25.0", while "0.5", "1e+22", "inf" and "nan" each contain another character and
    // stay as they are.
    for (QChar c : text)
        if (!(c.isDigit() || c == QLatin1Char('-'))) {
            plain = false;
            break;
        }
    if (plain)
        text += QStringLiteral(".0");
    return text;
}

QString debugDescription(const mpv_node& node, const QString& indent)
{
    switch (node.format) {
    case MPV_FORMAT_NONE:
        return QStringLiteral("MPV_FORMAT_NONE");
    case MPV_FORMAT_STRING:
        return QStringLiteral("MPV_FORMAT_STRING ") + QString::fromUtf8(node.u.string ? node.u.string : "");
    case MPV_FORMAT_FLAG:
        return QStringLiteral("MPV_FORMAT_FLAG %1").arg(node.u.flag);
    case MPV_FORMAT_INT64:
        return QStringLiteral("MPV_FORMAT_INT64 %1").arg(qint64(node.u.int64));
    case MPV_FORMAT_DOUBLE:
        return QStringLiteral("MPV_FORMAT_DOUBLE ") + shortestDecimal(node.u.double_);
    case MPV_FORMAT_NODE_ARRAY:
    case MPV_FORMAT_NODE_MAP: {
        const bool isMap = node.format == MPV_FORMAT_NODE_MAP;
        // A null list counts as 0 entries, so the loop below does not touch it.
        const int count = node.u.list ? node.u.list->num : 0;
        QString text = QStringLiteral("%1 %2 entries")
                           .arg(isMap ? QStringLiteral("MPV_FORMAT_NODE_MAP") : QStringLiteral("MPV_FORMAT_NODE_ARRAY"))
                           .arg(count);
        const QString inner = indent + QStringLiteral("    ");
        for (int i = 0; i < count; ++i) {
            // Each entry starts its own line at the deeper indent, and its value follows on that
            // line. A map holding pause as flag 1 prints "MPV_FORMAT_NODE_MAP 1 entries", then
            // four spaces and "pause = MPV_FORMAT_FLAG 1".
            text += QLatin1Char('\n') + inner;
            text += isMap ? QString::fromUtf8(node.u.list->keys[i]) + QStringLiteral(" = ")
                          : QStringLiteral("[%1] ").arg(i);
            // Passing inner down makes the entries of a nested list start four spaces further in.
            text += debugDescription(node.u.list->values[i], inner);
        }
        return text;
    }
    case MPV_FORMAT_BYTE_ARRAY: {
        const mpv_byte_array* bytes = node.u.ba;
        // Size 0 for a null byte array keeps the loop from reading through it.
        const size_t size = bytes ? bytes->size : 0;
        QString text = QStringLiteral("MPV_FORMAT_BYTE_ARRAY %1 bytes ").arg(qulonglong(size));
        for (size_t i = 0; i < size; ++i)
            text += QString::number(static_cast<const unsigned char*>(bytes->data)[i], 16).toUpper();
        return text;
    }
    default:
        return QStringLiteral("Unsupported node format %1").arg(int(node.format));
    }
}

} // namespace orvane
