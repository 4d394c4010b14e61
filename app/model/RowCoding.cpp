/*
 * Turns database cells into typed values, and dates into row text and back. The column readers
 * reach their cell through present(), directly or by way of another reader; it throws for a
 * missing column and gives nullptr for NULL. Optional readers turn that nullptr into nothing,
 * while required ones throw. A value of an unfit type ends in fail() too, which raises
 * RowDecodingError naming table and column.
 */
#include "app/model/RowCoding.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>

#include <cmath>

namespace model {

RowDecodingError::RowDecodingError(const QString& table, const QString& column, const QString& problem)
    : std::runtime_error(QStringLiteral("Cannot decode row of \"%1\": column \"%2\" %3")
                             .arg(table, column, problem)
                             .toStdString())
{
}

QString dateToRowText(const QDateTime& date)
{
    // The text carries no zone, so the date must be converted to UTC first; dateFromRowText relies
    // on that when it reads the text back.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<QDateTime> dateFromRowText(QStringView text)
{
    // The forms SQLite's date functions and earlier rows use; all in UTC.
    static const QString formats[] = {
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm"),        QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"),     QStringLiteral("yyyy-MM-ddTHH:mm"),
        QStringLiteral("yyyy-MM-dd"),
    };
    const QString owned = text.toString();
    for (const QString& format : formats) {
        // The whole text has to fit a format, so "2024-05-01" passes over the longer forms and
        // matches the last one, giving midnight.
        QDateTime date = QDateTime::fromString(owned, format);
        if (date.isValid()) {
            // fromString yields local time. Setting the zone keeps the clock reading and relabels
            // it as UTC, whereas toUTC() would shift it by the local offset.
            date.setTimeZone(QTimeZone::utc());
            return date;
        }
    }
    return std::nullopt;
}

void RowReader::fail(const QString& column, const QString& problem) const
{
    throw RowDecodingError(table_, column, problem);
}

// The pointer leads into the caller's map, which the reader holds by reference, so it is valid
// only while that map lives unchanged.
const QVariant* RowReader::present(const QString& column) const
{
    auto it = row_.constFind(column);
    if (it == row_.constEnd())
        fail(column, QStringLiteral("is missing"));
    if (!it->isValid() || it->isNull())
        return nullptr;
    return &*it;
}

// Accepts integer types, booleans and whole-valued floating-point numbers. Text is not parsed: a
// string "5" gives nothing.
static std::optional<qint64> toInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = value.toULongLong();
        // A value above the signed maximum would turn negative in the cast.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Refuses NaN, infinities and fractions: 3.0 reads as 3, 3.5 as nothing. The limit lies
        // just under 2^63 (about 9.223e18), beyond which the cast is undefined.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        return qint64(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> RowReader::optionalInteger(const QString& column) const
{
    const QVariant* value = present(column);
    if (!value)
        return std::nullopt;
    auto integer = toInteger(*value);
    if (!integer)
        fail(column, QStringLiteral("is not an integer"));
    return integer;
}

qint64 RowReader::integer(const QString& column) const
{
    auto value = optionalInteger(column);
    if (!value)
        fail(column, QStringLiteral("is NULL"));
    return *value;
}

double RowReader::real(const QString& column) const
{
    const QVariant* value = present(column);
    if (!value)
        fail(column, QStringLiteral("is NULL"));
    if (value->typeId() == QMetaType::Double || value->typeId() == QMetaType::Float)
        return value->toDouble();
    // Whole numbers are widened, so a cell holding the integer 3 reads as 3.0 instead of failing.
    if (auto integer = toInteger(*value))
        return double(*integer);
    fail(column, QStringLiteral("is not a number"));
}

bool RowReader::boolean(const QString& column) const
{
    // Any nonzero integer counts as true; NULL throws in integer().
    return integer(column) != 0;
}

std::optional<QString> RowReader::optionalText(const QString& column) const
{
    const QVariant* value = present(column);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::QString)
        return value->toString();
    // Bytes are taken as UTF-8, so text stored as a blob reads like ordinary text.
    if (value->typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value->toByteArray());
    fail(column, QStringLiteral("is not text"));
}

QString RowReader::text(const QString& column) const
{
    auto value = optionalText(column);
    if (!value)
        fail(column, QStringLiteral("is NULL"));
    return *value;
}

std::optional<QDateTime> RowReader::optionalDate(const QString& column) const
{
    const QVariant* value = present(column);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::QDateTime)
        return value->toDateTime().toUTC();
    // A whole number means seconds since 1970 in UTC, including a double such as 2.0; it is scaled
    // to milliseconds.
    if (auto seconds = toInteger(*value))
        return QDateTime::fromMSecsSinceEpoch(*seconds * 1000, QTimeZone::utc());
    // Only doubles that toInteger refused get here, such as 1.5, which becomes 1500 ms. Rounding
    // keeps a product just below a whole millisecond from being cut down.
    if (value->typeId() == QMetaType::Double)
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(value->toDouble() * 1000)), QTimeZone::utc());
    if (value->typeId() == QMetaType::QString || value->typeId() == QMetaType::QByteArray) {
        // Text that fits none of the formats falls through to the failure below; a string of
        // digits is not tried as seconds.
        if (auto date = dateFromRowText(value->toString()))
            return date;
    }
    fail(column, QStringLiteral("is not a date"));
}

QDateTime RowReader::date(const QString& column) const
{
    auto value = optionalDate(column);
    if (!value)
        fail(column, QStringLiteral("is NULL"));
    return *value;
}

QJsonObject RowReader::jsonObject(const QString& column) const
{
    const QString json = text(column);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Valid JSON is not enough: an array at the top level fails here as well. NULL has already
    // thrown in text().
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(column, QStringLiteral("is no JSON object"));
    return document.object();
}

} // namespace model
