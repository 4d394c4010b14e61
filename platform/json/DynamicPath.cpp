#include "platform/json/DynamicPath.h"

#include "platform/json/Decoding.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace platform::json {

QStringList DynamicPath::paths() const
{
    switch (value_.index()) {
    case 0:
        return std::get<QStringList>(value_);
    case 1:
        return {std::get<QString>(value_)};
    default:
        return {};
    }
}

DynamicPath DynamicPath::decode(const Value& value)
{
    // The form is told from the value's kind before anything is decoded: a failed first attempt
    // builds an error whose coding path walks every earlier sibling, which made a long list of
    // records holding the single-text form quadratic.
    switch (value.type()) {
    case Value::Type::Null:
        return null();
    case Value::Type::Array: {
        // Element by element, as the list would decode: the first element that is not a text
        // decides (null gives null, another kind fails as the single text).
        enum class Found { Texts, Null, OtherKind } found = Found::Texts;
        QStringList paths;
        try {
            value.toArray().forEach([&](const Value& element) {
                if (found != Found::Texts)
                    return;
                const Value::Type type = element.type();
                if (type == Value::Type::String)
                    paths.append(element.toString());
                else
                    found = type == Value::Type::Null ? Found::Null : Found::OtherKind;
            });
        } catch (const DecodingError&) {
            return null(); // a text that is not valid UTF-8
        }
        if (found == Found::Texts)
            return strings(std::move(paths));
        if (found == Found::Null)
            return null();
        break;
    }
    default:
        break;
    }
    return string(value.toString());
}

QJsonValue DynamicPath::toJson() const
{
    return QJsonArray::fromStringList(paths());
}

size_t DynamicPath::hash(size_t seed) const noexcept
{
    const auto& value = *this;
    seed = qHashMulti(seed, value.value_.index());
    switch (value.value_.index()) {
    case 0:
        return qHashRange(std::get<QStringList>(value.value_).begin(), std::get<QStringList>(value.value_).end(), seed);
    case 1:
        return ::qHash(std::get<QString>(value.value_), seed);
    default:
        return seed;
    }
}

} // namespace platform::json
