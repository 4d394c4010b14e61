#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace EPG {

// The one text form of a date in the guide database: "yyyy-MM-dd HH:mm:ss.SSS" in UTC. Its fixed
// width makes text order time order, which the reads and the expiry delete rely on. Hand-rolled
// because a guide refresh formats two dates per programme, hundreds of thousands of times.
namespace StoredDate {

QByteArray format(const QDateTime& date);
std::optional<QDateTime> parse(QByteArrayView text);

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
qint64 daysFromCivil(int year, int month, int day);

} // namespace StoredDate

} // namespace EPG
