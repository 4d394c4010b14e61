// The stored form of dates: UTC text with milliseconds, and the forms SQLite writes read back.
#include "platform/sql/StoredDate.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace platform::sql;

TEST(StoredDate, DatesAreUtcTextWithMillisecondsAndTheSqliteFormsReadBack)
{
    // Berlin is one hour ahead of UTC in January, so half past midnight on the 31st is 23:30 on
    // the 30th. The stored text differs in its day as well as its hour.
    const QDateTime inBerlin(QDate(2024, 1, 31), QTime(0, 30, 5, 7), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(StoredDate::text(inBerlin), "2024-01-30 23:30:05.007");
    EXPECT_EQ(StoredDate::format(inBerlin), "2024-01-30 23:30:05.007");
    EXPECT_EQ(StoredDate::parse(u"2024-01-30 23:30:05.007"), inBerlin.toUTC());
    EXPECT_EQ(StoredDate::text(QDateTime()), "") << "an invalid date writes no text";

    // Parts left out count as zero, and one to nine fraction digits are accepted: .5 means 500 ms,
    // and .123456789 is cut to 123 ms. Days that do not exist, hour 24, a bare dot, a tenth digit
    // and a trailing space are refused.
    const struct {
        const char* text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"2024-01-30", QDateTime(QDate(2024, 1, 30), QTime(0, 0), QTimeZone::utc())},
        {"2024-01-30 23:30", QDateTime(QDate(2024, 1, 30), QTime(23, 30), QTimeZone::utc())},
        {"2024-01-30T23:30:05", QDateTime(QDate(2024, 1, 30), QTime(23, 30, 5), QTimeZone::utc())},
        {"2024-01-30 23:30:05.5", QDateTime(QDate(2024, 1, 30), QTime(23, 30, 5, 500), QTimeZone::utc())},
        {"2024-02-29 23:30:05.123456789", QDateTime(QDate(2024, 2, 29), QTime(23, 30, 5, 123), QTimeZone::utc())},
        {"1969-12-31 23:59:59.999", QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc())},
        {"2024-02-30 10:00:00.000", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-01-30 24:00", std::nullopt},
        {"2024-01-30 23:30:05.", std::nullopt},
        {"2024-01-30 23:30:05.1234567890", std::nullopt},
        {"2024-01-30 23:30:05.007 ", std::nullopt},
        {"2024-01-30 23:30:5", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Each text goes through the byte form and the QString form of parse, which have to agree.
        EXPECT_EQ(StoredDate::parse(QByteArrayView(c.text)), c.date) << c.text;
        EXPECT_EQ(StoredDate::parse(QString::fromLatin1(c.text)), c.date) << c.text;
    }
    EXPECT_EQ(StoredDate::parse(u"2024-01-30\u00a023:30"), std::nullopt) << "no other character stands for a space";
}

TEST(StoredDate, EveryWrittenDateReadsBackToTheSameMillisecond)
{
    // One step of a little over a day and a prime number of milliseconds walks every time of day.
    const qint64 step = 86'400'000LL * 367 + 7'919;
    // The range runs from just after the start of year 1 to the end of year 9999, where years fit
    // in four digits. A step is 367 days and 7.919 seconds, which gives about 9,950 dates.
    for (qint64 ms = -62'135'596'800'000LL + 1; ms < 253'402'300'799'999LL; ms += step) {
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
        const QByteArray text = StoredDate::format(date);
        // Qt's own formatting serves as the measure for the written text. ASSERT stops at the
        // first difference instead of reporting thousands.
        ASSERT_EQ(text, date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1());
        ASSERT_EQ(StoredDate::parse(text), date) << text.constData();
    }
}
