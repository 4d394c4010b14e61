/*
 * Reads texts as numbers in two ways, as doubles in C notation and as signed 64-bit decimal
 * integers, and compares the results with tables. Each row pairs a text with its expected value,
 * where an empty optional means the text must be refused, and the loops print the text so that a
 * failing row names itself.
 */
#include "platform/json/NumberText.h"

#include <QString>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using platform::json::NumberText;

TEST(NumberText, ReadsWholeTextsAsCLocaleDoubles)
{
    // A user locale with a decimal comma must not change how portal texts read.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"7.5", 7.5},   {"1700000000", 1.7e9}, {"1.7e9", 1.7e9}, {"-0.25", -0.25}, {"0x10", 16.0},
        {"", {}},       {" 7", {}},            {"7 ", {}},       {"7,5", {}},      {"\t1", {}},
        {"abc", {}},    {"1e", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::readCDouble(QString::fromLatin1(c.text)), c.value) << c.text;
    // The locale belongs to the whole process, so it is put back before other tests run.
    std::setlocale(LC_NUMERIC, "C");

    EXPECT_TRUE(std::isinf(*NumberText::readCDouble(u"inf")));
    EXPECT_TRUE(std::isnan(*NumberText::readCDouble(u"nan")));
    EXPECT_FALSE(NumberText::readFiniteDouble(u"inf"));
    EXPECT_FALSE(NumberText::readFiniteDouble(u"NaN"));
    // 1e400 exceeds the largest double, about 1.8e308, so it is refused although it is spelled as
    // an ordinary number.
    EXPECT_FALSE(NumberText::readFiniteDouble(u"1e400"));
    EXPECT_EQ(NumberText::readFiniteDouble(u"2.5"), 2.5);
}

TEST(NumberText, ReadsStrictDecimalIntegers)
{
    const struct {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {
        {"12", 12}, {"0012", 12}, {"+5", 5}, {"-5", -5}, {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", {}}, {"12345678901234567890", {}}, {"-", {}}, {"+", {}}, {"", {}},
        {"1.0", {}}, {" 1", {}}, {"1 ", {}}, {"1e3", {}}, {"1,000", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::readDecimalInteger(QString::fromLatin1(c.text)), c.value) << c.text;
}
