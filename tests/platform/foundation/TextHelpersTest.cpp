// Value helpers: channel switching steps with the collection helpers, tiles show relative times,
// and colours travel as integers through settings and records.
#include "platform/color/Color.h"
#include "platform/text/Collections.h"
#include "platform/text/DurationText.h"
#include "platform/text/Optionals.h"
#include "platform/text/RelativeTime.h"
#include "platform/text/SharedText.h"
#include "platform/text/Strings.h"

#include <gtest/gtest.h>

using namespace platform::text;
using platform::color::Color;

TEST(Collections, NextAndPreviousWrapOnlyWhenAsked)
{
    const std::vector<QString> abc{"a", "b", "c"};
    EXPECT_EQ(elementAfter(abc, QString("a"), false), QString("b"));
    EXPECT_EQ(elementAfter(abc, QString("c"), true), QString("a"));
    EXPECT_EQ(elementAfter(abc, QString("c"), false), std::nullopt);
    EXPECT_EQ(elementBefore(abc, QString("a"), true), QString("c"));
    EXPECT_EQ(elementBefore(abc, QString("a"), false), std::nullopt);
    EXPECT_EQ(elementBefore(abc, QString("c"), false), QString("b"));
    // An element that isn't in the list has no neighbour, even with wrapping on; it must not be
    // treated as standing just before the first.
    EXPECT_EQ(elementAfter(abc, QString("x"), true), std::nullopt);
    EXPECT_EQ(elementBefore(abc, QString("x"), true), std::nullopt);
    EXPECT_EQ(elementAfter(QList<QString>{"a", "b", "a"}, QString("a"), true), QString("b")); // first occurrence
    EXPECT_EQ(elementAfter(std::vector<int>{}, 1, true), std::nullopt);
    // With a single element, wrapping leads back to the element itself.
    EXPECT_EQ(elementAfter(std::vector<int>{7}, 7, true), 7);
}

TEST(Collections, SmallHelpers)
{
    const QList<int> list{1, 2, 3};
    EXPECT_EQ(elementAt(list, 2), 3);
    EXPECT_EQ(elementAt(list, 3), std::nullopt);
    // A negative index gives nothing, as one past the end does, so callers may pass a computed
    // index unchecked.
    EXPECT_EQ(elementAt(list, -1), std::nullopt);
    EXPECT_EQ(clamped(12, 0, 10), 10);
    EXPECT_EQ(clamped(-1, 0, 10), 0);
    // Asking for five of three gives each element once, without repeats. The order is random,
    // hence the sort before comparing.
    auto picked = randomElements(list, 5);
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(randomElements(list, 2).size(), 2u);
    EXPECT_EQ(ifEmpty(QString(), "x"), "x");
    // An optional that holds an empty string counts as empty too, not just one without a value.
    EXPECT_EQ(ifEmpty(std::optional<QString>(""), "x"), "x");
    EXPECT_EQ(ifEmpty(std::optional<QString>("y"), "x"), "y");
    // With no condition at all, the last of the three alternatives is taken.
    EXPECT_EQ(select<int>(std::nullopt, 1, 2, 3), 3);
    try {
        unwrap(std::optional<int>());
        FAIL();
    } catch (const std::system_error& e) {
        // Unwrapping nothing is told as a system error with the code ENODATA, so callers can check
        // a number instead of a message.
        EXPECT_EQ(e.code().value(), ENODATA);
    }
    EXPECT_EQ(&SharedText::ok(), &SharedText::ok()); // looked up once
    EXPECT_EQ(SharedText::unknownError(), "Unkown error");
}

TEST(Colors, IntegersRoundTripAndTruncate)
{
    const Color accent = Color::fromHex(0x0A84FF);
    // The bytes 0A, 84 and FF are 10, 132 and 255, each divided by 255.
    EXPECT_DOUBLE_EQ(accent.red, 10 / 255.0);
    EXPECT_DOUBLE_EQ(accent.green, 132 / 255.0);
    EXPECT_DOUBLE_EQ(accent.blue, 1.0);
    // Bits above the lowest 24 are dropped, so the leading 1 has no effect.
    EXPECT_EQ(Color::fromHex(0x1FF0000), Color::fromHex(0xFF0000));
    // Half of 255 is 127.5, which is cut to 127; rounding would give 128 and change stored
    // colours.
    EXPECT_EQ((Color{0.5, 0, 0, 1}.hexValue()), 127 << 16);
    EXPECT_EQ((Color{0, 0, 0, 0.5}.hexValue(true)), qint64(127) << 24);
    // Because the way back truncates, a channel that came out a hair below its whole number would
    // lose one. These values must return exactly, both directly and through QColor.
    for (qint64 hex : {0x000000, 0x0A84FF, 0x123456, 0xFFFFFF, 0x7F7F80}) {
        EXPECT_EQ(Color::fromHex(hex).hexValue(), hex);
        EXPECT_EQ(platform::color::hexValue(Color::fromHex(hex).toQColor()), hex); // through QColor too
    }
    EXPECT_EQ(platform::color::hexValue(QColor()), std::nullopt);
    // Alpha takes the top byte only when asked for. 0x80123456 is beyond a signed 32-bit int, so
    // the result needs the wider type.
    EXPECT_EQ(platform::color::hexValue(QColor(0x12, 0x34, 0x56, 0x80), true), 0x80123456);
}

TEST(RelativeTime, Table)
{
    const QTimeZone zone = QTimeZone::utc();
    const QDateTime reference(QDate(2024, 3, 15), QTime(12, 0), zone);
    struct Case { qint64 offsetMs; const char* text; };
    // The largest unit that fits is used and the rest is cut: 119 seconds are 1 minute, and 23
    // hours 59 minutes stay 23 hours. Less than a minute either way is Just Now. The LL suffix
    // matters because 31 days are 2,678,400,000 ms, more than a 32-bit int holds.
    const Case cases[] = {
        {0, "Just Now"},
        {-59'900, "Just Now"},
        {30'000, "Just Now"},
        {-60'000, "1 minute ago"},
        {-119'000, "1 minute ago"},
        {-45 * 60'000, "45 minutes ago"},
        {2 * 3600'000, "in 2 hours"},
        {-(23 * 3600'000 + 59 * 60'000), "23 hours ago"},
        {-24 * 3600'000LL, "1 day ago"},
        {-6 * 86400'000LL, "6 days ago"},
        {-14 * 86400'000LL, "2 weeks ago"},
        {-31 * 86400'000LL, "1 month ago"},
        {40 * 86400'000LL, "in 1 month"},
        {-400 * 86400'000LL, "1 year ago"},
        {-800 * 86400'000LL, "2 years ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeText(reference.addMSecs(c.offsetMs), reference, zone), QString(c.text)) << c.offsetMs;
}

TEST(DurationText, WholeMinutesAtLeastOne)
{
    // Seconds are cut, so 119 gives 1m, and zero minutes are left out after an hour, so 3600 gives
    // 1h. Anything below a minute is raised to 1m.
    const std::pair<double, const char*> cases[] = {
        {0, "1m"}, {59.9, "1m"}, {119, "1m"}, {120, "2m"}, {3599, "59m"}, {3600, "1h"},
        {3661, "1h1m"}, {5400, "1h30m"}, {-7200, "1m"}, // a span that runs backwards counts as none
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(durationText(seconds), QString::fromLatin1(text)) << seconds;
}
