#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform::sql {

// The one text form of a date in our databases: "yyyy-MM-dd HH:mm:ss.SSS" in UTC, whatever the
// zone of the date. Its fixed width makes text order time order, which ordered reads and the
// guide's expiry rely on. Stored files depend on it: change nothing here. Hand-rolled because a
// guide refresh writes two dates per programme and a history read decodes one per row.
namespace StoredDate {

// Empty for an invalid date. Years outside 0…9999 cannot keep the width and are clamped.
QByteArray format(const QDateTime& date);
QString text(const QDateTime& date);

// The form above, and the others SQLite's date functions write ("yyyy-MM-dd",
// "yyyy-MM-dd HH:mm[:ss[.fraction]]", with a space or "T"), read as UTC; nothing for any other
// text and for a day or time that does not exist.
std::optional<QDateTime> parse(QByteArrayView text);
std::optional<QDateTime> parse(QStringView text);

// A date stored as a number: seconds since 1970.
QDateTime fromUnixSeconds(double seconds);

// Days since 1970-01-01 of a civil date (proleptic Gregorian, astronomical year numbering).
qint64 daysFromCivil(int year, int month, int day);

} // namespace StoredDate

} // namespace platform::sql
