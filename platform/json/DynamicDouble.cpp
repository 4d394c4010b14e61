/*
 * Holds a decimal in the form that arrived and converts it only on request. decode picks the form
 * from the JSON kind, value reads either form as a finite number, and stringValue gives the text
 * that is written back. Equality compares the form as well as the payload, so hash mixes in the
 * form's index first.
 */
#include "platform/json/DynamicDouble.h"

#include "platform/json/NumberText.h"

#include <QHashFunctions>

#include <charconv>
#include <cmath>

namespace platform::json {

std::optional<double> DynamicDouble::value() const
{
    if (isDouble()) {
        const double number = std::get<double>(value_);
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    return platform::json::NumberText::readFiniteDouble(std::get<QString>(value_));
}

QString DynamicDouble::stringValue() const
{
    if (isString())
        return std::get<QString>(value_);
    const double number = std::get<double>(value_);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Whole numbers keep one digit after the point; exponent, NaN and infinity forms stay as written.
    if (std::isfinite(number) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

DynamicDouble DynamicDouble::decode(const Value& value)
{
    if (value.type() == Value::Type::Number || value.isNull())
        return DynamicDouble(value.toDouble());
    return DynamicDouble(value.toString());
}

size_t DynamicDouble::hash(size_t seed) const noexcept
{
    const auto& value = *this;
    seed = qHashMulti(seed, value.value_.index());
    if (value.isString())
        return ::qHash(std::get<QString>(value.value_), seed);
    const double number = std::get<double>(value.value_);
    return ::qHash(number == 0.0 ? 0.0 : number, seed); // 0 and -0 are equal, so hash alike
}

} // namespace platform::json
