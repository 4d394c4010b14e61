/*
 * Checks when a paged list is finished and how an address is taken from a portal command. Both are
 * plain calculations, so the tests need no server and run from tables of cases. A Paging object
 * remembers what earlier pages said, so a fresh one is needed for each list and the pages must be
 * fed to it in order.
 */
#include "app/stb/STBCommand.h"
#include "app/stb/STBError.h"
#include "app/stb/STBPaging.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A part-filled page counts as a page: 15 items at 14 a page give 2, and 41 at 20 give 3. A page
// size of zero or below gives 0 pages instead of a division.
TEST(STBPaging, PageCountRoundsUpAndNeverDividesByZero)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    const struct {
        qint64 total, perPage, pages;
    } cases[] = {
        {0, 14, 0}, {15, 14, 2}, {14, 14, 1}, {41, 20, 3}, {40, 20, 2}, {45, 14, 4},
        {10, 0, 0}, {0, 0, 0},   {10, -5, 0}, {max, 1, max},
    };
    for (const auto& c : cases)
        EXPECT_EQ(STB::Paging::pageCount(c.total, c.perPage), c.pages) << c.total << " / " << c.perPage;
}

// Each row lists the arguments of one acceptPage call and whether another page should follow. 45
// items at 14 a page make 4 pages, so the answer turns false on page 4. In the growing list, 28
// items set the limit at 2 pages, and the later claim of 9000 does not extend it.
TEST(STBPaging, StopsOnTheLastPageAnEmptyPageAWrongPageOrPastTheFirstCount)
{
    struct Page {
        qint64 asked, items, total, perPage, current;
        bool more;
    };
    const struct {
        const char* name;
        std::vector<Page> pages;
    } cases[] = {
        {"walks to the last page", {{1, 14, 45, 14, 1, true}, {2, 14, 45, 14, 2, true}, {3, 14, 45, 14, 3, true}, {4, 3, 45, 14, 4, false}}},
        {"nothing at all", {{1, 0, 0, 14, 1, false}}},
        {"an empty page ends it early", {{1, 14, 45, 14, 1, true}, {2, 0, 45, 14, 2, false}}},
        {"a reply for another page", {{1, 14, 45, 14, 0, false}}},
        {"a page repeated", {{1, 14, 45, 14, 1, true}, {2, 14, 45, 14, 1, false}}},
        {"a page size of 0", {{1, 14, 45, 0, 1, false}}},
        {"a total that grows past the first count", {{1, 14, 28, 14, 1, true}, {2, 14, 9000, 14, 2, false}}},
    };
    for (const auto& c : cases) {
        STB::Paging paging;
        for (const auto& page : c.pages)
            EXPECT_EQ(paging.acceptPage(page.asked, page.items, page.total, page.perPage, page.current), page.more)
                << c.name << ", page " << page.asked;
    }
}

// At one item a page the page limit is met first, on page 10,000. At a thousand items a page the
// item limit is met on page 1,000, since 1,000 times 1,000 is 1,000,000.
TEST(STBPaging, StopsAtThePageOrItemCeilingWithAnErrorThatSaysSo)
{
    constexpr qint64 claimed = 1'000'000'000'000'000'000; // what a hostile portal may promise
    const struct {
        const char* name;
        qint64 perPage;
        qint64 lastPage; // the page whose reply passes the ceiling
    } cases[] = {
        {"one item a page", 1, STB::Paging::maxPages},
        {"a thousand items a page", 1000, STB::Paging::maxItems / 1000},
    };
    for (const auto& c : cases) {
        STB::Paging paging;
        qint64 page = 1;
        // The counter goes up only after a page was accepted with more to come, so when the error
        // arrives it still holds the page that caused it.
        try {
            while (paging.acceptPage(page, c.perPage, claimed, c.perPage, page))
                ++page;
            // Without this line a loop that ended by itself would pass the test unnoticed.
            ADD_FAILURE() << c.name << ": the pages ended on their own at " << page;
        } catch (const STBError& error) {
            EXPECT_EQ(error.kind(), STBError::Kind::tooManyPages) << c.name;
            EXPECT_EQ(page, c.lastPage) << c.name;
            EXPECT_EQ(error.message(), "The portal's list goes on past 10,000 pages or 1,000,000 items");
        }
    }
    // A list that ends on the ceiling's last page is whole, not an error.
    STB::Paging exact;
    for (qint64 page = 1; page < STB::Paging::maxPages; ++page)
        ASSERT_TRUE(exact.acceptPage(page, 1, STB::Paging::maxPages, 1, page));
    EXPECT_FALSE(exact.acceptPage(STB::Paging::maxPages, 1, STB::Paging::maxPages, 1, STB::Paging::maxPages));
}

// Only a space counts as a blank: the command with a tab stays whole and yields no URL. An address
// that itself contains a space keeps just the part after the last one.
TEST(STBCommand, TakesTheAddressAfterTheLastBlank)
{
    const struct {
        const char* cmd;
        const char* text;
        const char* url; // nullptr: no URL
    } cases[] = {
        {"ffmpeg http://a.example/live/1.ts", "http://a.example/live/1.ts", "http://a.example/live/1.ts"},
        {"ffmpeg  http://a.example/x", "http://a.example/x", "http://a.example/x"},
        {"http://a.example/only", "http://a.example/only", "http://a.example/only"},
        {"ffmpeg http://a.example/with blank", "blank", "blank"},
        {"ffmpeg ", "", nullptr},
        {"", "", nullptr},
        {"ffmpeg\thttp://a.example/tab", "ffmpeg\thttp://a.example/tab", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(STB::commandAddressText(QString::fromUtf8(c.cmd)), QString::fromUtf8(c.text)) << c.cmd;
        const auto url = STB::urlFromCmd(QString::fromUtf8(c.cmd));
        if (c.url)
            EXPECT_EQ(url.value_or(QUrl()).toString(), QString::fromUtf8(c.url)) << c.cmd;
        else
            EXPECT_FALSE(url) << c.cmd;
    }
}

} // namespace
