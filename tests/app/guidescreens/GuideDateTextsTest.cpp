// The guide screens write dates as the user's locale has them: its order, its month names and
// its clock, never an English pattern.
#include "app/guidescreens/GuideDateTexts.h"

#include "tests/app/guidescreens/GuideScreensTestSupport.h"
#include "tests/support/TestClock.h"

#include <QLocale>

#include <gtest/gtest.h>

using guidescreenstest::ScopedLocale;

// Every row formats one instant, so only the locale varies. The stored value is 20:05 UTC and each
// expected text says 21:05 or 9:05 PM, so the functions must convert to the clock's zone before
// formatting.
TEST(GuideDateTextsTest, DatesAndTimesFollowTheLocale)
{
    testsupport::ScopedTestClock clock(std::make_shared<testsupport::TestClock>(
        QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc()), QTimeZone("Europe/Berlin")));
    const QDateTime evening(QDate(2026, 12, 14), QTime(20, 5), QTimeZone::utc()); // 21:05 in Berlin
    const struct {
        const char* locale;
        QString abbreviated, longDateTime, time, numeric;
    } table[] = {
        {"en_US", "Dec 14, 2026", "December 14, 2026 9:05 PM", "9:05 PM", "12/14/26"},
        {"de_DE", "14. Dez. 2026", "14. Dezember 2026 21:05", "21:05", "14.12.26"},
        {"ja_JP", QString::fromUtf8("2026年12月14日"), QString::fromUtf8("2026年12月14日 21:05"), "21:05", "2026/12/14"},
    };
    for (const auto& row : table) {
        // The text functions take no locale, so the default is swapped for one pass; the
        // destructor puts the old one back before the next row.
        ScopedLocale locale{QLocale(QString::fromLatin1(row.locale))};
        EXPECT_EQ(GuideDateTexts::abbreviatedDate(evening), row.abbreviated) << row.locale;
        EXPECT_EQ(GuideDateTexts::longDateTime(evening), row.longDateTime) << row.locale;
        EXPECT_EQ(GuideDateTexts::time(evening), row.time) << row.locale;
        EXPECT_EQ(GuideDateTexts::numericDate(evening), row.numeric) << row.locale;
        // The joiner between date and time has to be a plain space, even in English.
        EXPECT_FALSE(GuideDateTexts::longDateTime(evening).contains(QStringLiteral(" at "))) << row.locale;
    }
}
