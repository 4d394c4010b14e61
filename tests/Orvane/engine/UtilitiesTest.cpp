// Locks, the address test, number texts and the language tables.
#include "Orvane/util/LanguageTables.h"
#include "Orvane/util/Lock.h"
#include "Orvane/util/NumberText.h"
#include "Orvane/util/Regex.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace orvane;

TEST(RegexTest, TellsAddressesFromPaths)
{
    EXPECT_TRUE(Regex::shared().matches("http://host/live.m3u8"));
    EXPECT_TRUE(Regex::shared().matches("file:///tmp/a.mp4"));
    EXPECT_TRUE(Regex::shared().matches("c:anything"));
    EXPECT_FALSE(Regex::shared().matches("/tmp/a.mp4"));
    EXPECT_FALSE(Regex::shared().matches(""));
}

TEST(NumberTextTest, ShortDescriptionAndByteCounts)
{
    EXPECT_EQ(shortDescription(48.0), "48");
    EXPECT_EQ(shortDescription(44.1), "44.1");
    EXPECT_EQ(shortDescription(23.976023976), "23.976");

    QLocale::setDefault(QLocale::c());
    using F = FloatingPointByteCountFormatter;
    EXPECT_EQ(F::string(1500000, F::PrefixFactor::none, 2, false), "1.5 M");
    EXPECT_EQ(F::string(999, F::PrefixFactor::none, 2, false), "999 ");
    EXPECT_EQ(F::string(0, F::PrefixFactor::none, 2, false), "0 ");
    EXPECT_EQ(F::string(1048576, F::PrefixFactor::none, 2, true), "1 Mi");
    EXPECT_EQ(F::string(2, F::PrefixFactor::k, 2, false), "2 K");
    EXPECT_EQ(F::prefixFactor(1024), F::PrefixFactor::ki);
    EXPECT_FALSE(F::prefixFactor(7));
}

TEST(LockTest, AFailingBodyLeavesTheLockFreeAndAtomicSerialises)
{
    Lock lock;
    EXPECT_THROW(lock.withLock([]() -> int { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_EQ(lock.withLock([] { return 3; }), 3);

    Atomic<int> counter(0);
    auto add = [&] {
        for (int i = 0; i < 1000; ++i)
            counter.modify([](int& v) { ++v; });
    };
    std::thread a(add), b(add);
    a.join();
    b.join();
    EXPECT_EQ(counter.get(), 2000);
}

TEST(LanguageTablesTest, ShippedTablesAndSorting)
{
    EXPECT_EQ(ISO639Helper::table().value("eng"), "English");
    EXPECT_EQ(ISO639Helper::table().value("ger"), "German"); // bibliographic codes too
    EXPECT_EQ(ISO639Helper::table().value("de"), "German");
    EXPECT_EQ(ISO639Helper::languagePart(QStringLiteral("deu")), "[German]");
    EXPECT_EQ(ISO639Helper::languagePart(QStringLiteral("und")), "");
    EXPECT_EQ(ISO639Helper::languagePart(QStringLiteral("Deu")), "");
    EXPECT_EQ(BCP47Helper::table().value("fr"), "French");
    // A code that is also a variable name of the generator must not be lost or renamed.
    EXPECT_TRUE(ISO639Helper::table().value("nob").contains(QStringLiteral("Norwegian Bokmål")));
    EXPECT_TRUE(BCP47Helper::table().value("nb").contains(QStringLiteral("Norwegian Bokmål")));
    EXPECT_GT(BCP47Helper::languages().size(), 100u);

    const auto sorted = BCP47Helper::sortedLanguages({{"fr", "French"}, {"de", "German"}});
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0].displayName(), "French (fr)"); // ascending, as a list is read
    EXPECT_EQ(sorted[1].displayName(), "German (de)");

    EXPECT_EQ(readStringsTable("\"a\\\"b\" = \"c\";\n// note\n\"d\" = \"e\";").value("a\"b"), "c");
}
