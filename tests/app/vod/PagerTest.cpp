#include "app/vod/Pager.h"
#include "app/vod/STBStreamsLoader.h"

#include "tests/app/vod/ScriptedPages.h"
#include "tests/app/vod/VodTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using vodtest::ScriptedBuilder;
using vodtest::ScriptedPages;

TEST(PagerTest, PagesEndWhereTheListEnds)
{
    struct Case {
        const char* name;
        qint64 asked;
        qint64 items;
        qint64 total;
        qint64 perPage;
        bool more;
    };
    // 45 items at 14 a page make 4 pages; the portal's own page counter plays no part, so a
    // portal answering curPage 0 everywhere still stops after the fourth page.
    const Case cases[] = {
        {"third of four", 3, 14, 45, 14, true},
        {"last of four", 4, 3, 45, 14, false},
        {"second, portal counter 0", 2, 14, 45, 14, true},
        {"fourth, portal counter 0", 4, 3, 45, 14, false},
        {"empty page", 2, 0, 45, 14, false},
        {"no page size", 1, 14, 45, 0, false},
        {"nothing at all", 1, 0, 0, 14, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasPageAfter(c.asked, c.items, c.total, c.perPage), c.more) << c.name;
}

TEST(PagerTest, AsksOnePageAtATimeAndAppendsEachOnce)
{
    vodtest::CountingHaptics haptics;
    auto script = std::make_shared<ScriptedPages>();
    Pager<ScriptedBuilder> pager(script, QStringLiteral("12"), ScriptedBuilder{});
    QSignalSpy changes(&pager, &PagerSignals::itemsChanged);
    EXPECT_TRUE(pager.isLoadingPage()); // page 1 asked for on creation
    EXPECT_EQ(pager.currentPage(), 1);
    pager.loadNextPage(); // already loading: no second request
    EXPECT_EQ(script->asked, QList<qint64>({1}));

    QList<int> first;
    for (int i = 0; i < 14; ++i)
        first.append(i);
    script->answer({first, true});
    EXPECT_FALSE(pager.isLoadingPage());
    EXPECT_EQ(haptics.styles, std::vector<ui::Haptic::Style>({ui::Haptic::Style::Soft}));

    pager.loadNextPage();
    script->answer({{100, 101, 102}, false});
    EXPECT_EQ(pager.items().size(), 17);
    EXPECT_EQ(pager.items().first(), 0);
    EXPECT_EQ(pager.items().last(), 102);
    EXPECT_EQ(pager.currentPage(), 3);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(haptics.styles.size(), 1u); // only while nothing was shown

    pager.loadNextPage(); // exhausted
    EXPECT_EQ(script->asked, QList<qint64>({1, 2}));
    EXPECT_FALSE(pager.isLoadingPage());
}

TEST(PagerTest, AFailedPageIsAskedForAgain)
{
    auto script = std::make_shared<ScriptedPages>();
    Pager<ScriptedBuilder> pager(script, QStringLiteral("12"), ScriptedBuilder{});
    QSignalSpy changes(&pager, &PagerSignals::itemsChanged);
    script->answer({{}, true, true});
    EXPECT_FALSE(pager.isLoadingPage());
    EXPECT_TRUE(pager.canLoadMorePages());
    EXPECT_EQ(changes.size(), 0);

    pager.loadNextPage(); // the next scroll retries the same page
    EXPECT_EQ(script->asked, QList<qint64>({1, 1}));
    script->answer({{1, 2}, true});
    EXPECT_EQ(pager.items(), QList<int>({1, 2}));
    EXPECT_EQ(pager.currentPage(), 2);
}

TEST(PagerTest, AnEmptyPageWithMoreLeadsOnAndAReplacedPagerStaysQuiet)
{
    auto script = std::make_shared<ScriptedPages>();
    auto pager = std::make_unique<Pager<ScriptedBuilder>>(script, QStringLiteral("12"), ScriptedBuilder{});
    QSignalSpy changes(pager.get(), &PagerSignals::itemsChanged);
    script->answer({{}, true});
    EXPECT_EQ(changes.size(), 1); // published again, unchanged
    EXPECT_EQ(pager->currentPage(), 2);

    pager->loadNextPage();
    int published = 0;
    QObject::connect(pager.get(), &PagerSignals::itemsChanged, [&] { ++published; });
    pager.reset(); // replaced while its page is under way
    script->answer({{7}, true});
    EXPECT_EQ(published, 0);
}

TEST(PagerTest, APageAskedForWhileTheLastOneLandsStaysLoading)
{
    auto script = std::make_shared<ScriptedPages>();
    Pager<ScriptedBuilder> pager(script, QStringLiteral("12"), ScriptedBuilder{});
    // As a grid does: the new items come into view and ask for the next page at once.
    QObject::connect(&pager, &PagerSignals::itemsChanged, [&] { pager.loadNextPage(); });
    std::vector<bool> loading;
    QObject::connect(&pager, &PagerSignals::isLoadingPageChanged, [&](bool value) { loading.push_back(value); });
    script->answer({{1, 2}, true});
    EXPECT_TRUE(pager.isLoadingPage());
    EXPECT_EQ(loading, std::vector<bool>({true})) << "the end of page 1 is never announced after page 2 began";
    EXPECT_EQ(script->asked, QList<qint64>({1, 2}));
}
