/*
 * Turns a QVariant into one of the forms SQLite stores, chosen by its type id; an invalid or null
 * variant becomes NULL before its type is looked at.
 */
#include "platform/sql/Value.h"

namespace platform::sql {

Value Value::fromVariant(const QVariant& variant)
{
    if (!variant.isValid() || variant.isNull())
        return Value();
    switch (variant.typeId()) {
    case QMetaType::Bool:
        return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Value(variant.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(variant.toDouble());
    case QMetaType::QByteArray:
        return Value(variant.toByteArray());
    // A type with no text conversion ends as an empty text, not as NULL.
    default:
        return Value(variant.toString());
    }
}

} // namespace platform::sql
