// The play history and the recently deleted channels: days in the local zone of a pinned clock,
// their headings and the tiles' play times, and both screens over a real playlist database
// (the hundred newest, "Remove" clearing only the play date, "Put Back" to position 0).
#include "app/browser/OrderedRecents.h"
#include "app/browser/RecentGridItem.h"
#include "app/browser/RecentlyDeletedView.h"
#include "app/browser/RecentsView.h"

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/browser/BrowserScreenSupport.h"
#include "tests/support/TestClock.h"

#include <QApplication>
#include <QClipboard>
#include "app/ui/EmptyPromptView.h"

#include <QLabel>
#include <QLocale>
#include <QScopeGuard>

using namespace browsertest;

namespace {

// Monday 15 January 2024, 21:00 in Tokyo (12:00 UTC): UTC's day and the local day differ for
// part of the history, so a grouping in the wrong zone shows.
const QTimeZone tokyo("Asia/Tokyo");
// Local midnight is 21 hours back and UTC midnight 12 hours back, so plays between 12 and 21 hours
// old fall on different days in the two zones.
const QDateTime now(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc());

// Builds an entry in memory for the tests that need no database. The playlist title is fixed, so
// it turns up as "Home" in the tiles' texts.
M3U::Recent played(const QString& title, const QDateTime& date, int index = 0)
{
    M3U::Recent recent;
    recent.channel.title = title;
    recent.channel.index = index;
    recent.channel.datePlayed = date;
    recent.playlist.title = QStringLiteral("Home");
    return recent;
}

TEST(OrderedRecentsTest, HeadingsByDayInTheLocalZone)
{
    // heading() is given only a moment, so the zone it counts days in comes from this clock.
    // grouped() takes its zone as an argument instead.
    testsupport::ScopedTestClock clock(std::make_shared<testsupport::TestClock>(now, tokyo));
    // Dates as US English writes them, whatever the machine's locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The default locale belongs to the whole process. The guard puts it back however the test
    // ends, and the old one has to be read before it is replaced.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(saved); });
    struct Case {
        qint64 secondsAgo;
        const char* heading;
    };
    // The last two steps around three days show that the limit is elapsed time, not the calendar:
    // 259200 seconds back is Friday 21:00 and 259201 is Friday 20:59:59, the same day, yet only
    // the first is named by its weekday.
    const Case cases[] = {
        {30, "Today"},
        {13 * 3600, "Today"},         // 08:00 local: still today, though yesterday in UTC
        {22 * 3600, "Yesterday"},     // 23:00 local the day before: under a day ago
        {2 * 86400, "Saturday"},
        {259200, "Friday"},           // three days exactly: still the weekday
        {259201, "Jan 12, 2024"},     // one second more: the date
        {40 * 86400, "Dec 6, 2023"},
        {-5 * 3600, "Tomorrow"},      // a clock set back: 02:00 local the next day
    };
    for (const Case& c : cases) {
        // The day holds no entries, since the heading depends on its date alone.
        const OrderedRecents day{now.addSecs(-c.secondsAgo), {}};
        EXPECT_EQ(day.heading(now), QString::fromUtf8(c.heading)) << c.secondsAgo;
    }
    // A day without a date has neither heading nor title. This is a state to handle, not an error.
    EXPECT_EQ(OrderedRecents{}.heading(now), std::nullopt);
    EXPECT_EQ(OrderedRecents{}.dayTitle(now), std::nullopt);
}

TEST(OrderedRecentsTest, GroupsByLocalDayNewestDayFirst)
{
    // As the history delivers them: newest first.
    const QList<M3U::Recent> history{
        played("A", now.addSecs(-30)),
        played("B", now.addSecs(-13 * 3600)), // today in Tokyo, yesterday in UTC
        played("C", now.addSecs(-22 * 3600)),
        played("D", now.addSecs(-23 * 3600)),
        played("E", now.addSecs(-40 * 86400)),
    };
    // Makes one string per day with its titles joined by commas, so a single comparison checks
    // both the split into days and the order within them.
    auto titles = [](const QList<OrderedRecents>& days) {
        QStringList list;
        for (const OrderedRecents& day : days) {
            QStringList entries;
            for (const M3U::Recent& r : day.recents)
                entries << r.channel.title;
            list << entries.join(',');
        }
        return list;
    };
    const QList<OrderedRecents> days = OrderedRecents::grouped(history, tokyo);
    // In Tokyo B is Monday 08:00, while C and D are Sunday 23:00 and 22:00.
    EXPECT_EQ(titles(days), (QStringList{"A,B", "C,D", "E"}));
    EXPECT_EQ(days[1].date, history[2].channel.datePlayed) << "a day is dated by its newest entry";
    // In UTC B is Sunday 23:00 and so moves to the day of C and D, which were played at 14:00 and
    // 13:00.
    EXPECT_EQ(titles(OrderedRecents::grouped(history, QTimeZone::utc())), (QStringList{"A", "B,C,D", "E"}));
    EXPECT_TRUE(OrderedRecents::grouped({}, tokyo).isEmpty());
}

TEST(OrderedRecentsTest, TilesTellThePlayTimeAgainstTheMomentTheyWereBuilt)
{
    testsupport::ScopedTestClock clock(std::make_shared<testsupport::TestClock>(now, tokyo));
    // The moment to count from is handed to the tile, which is what makes "Just Now" and "5
    // minutes ago" exact here.
    const RecentGridItem recent(played("News", now.addSecs(-30), 0), {0, now}, nullptr);
    EXPECT_EQ(recent.texts(), (QStringList{"News", "Home", "#1", "Just Now"}));
    const RecentGridItem older(played("Film", now.addSecs(-5 * 60), 41), {0, now}, nullptr);
    EXPECT_EQ(older.texts(), (QStringList{"Film", "Home", "#42", "5 minutes ago"}));
    // Same entry as before, still with its play date: the missing moment alone drops the fourth
    // text.
    const RecentGridItem deleted(played("Film", now.addSecs(-5 * 60), 41), {2, std::nullopt}, nullptr);
    EXPECT_EQ(deleted.texts(), (QStringList{"Film", "Home", "#42"})) << "no play time where none is asked for";
}

class RecentsViewTest : public ScreenFixture {
protected:
    template <typename View>
    View* open()
    {
        auto* view = new View(services());
        // A second call in the same test replaces the earlier window, so a view returned before
        // must not be used afterwards.
        window = std::make_unique<ui::Window>(new ui::NavigationController(view));
        window->resize(1280, 800);
        window->show();
        return view;
    }
    static M3U::Channel playedChannel(const QString& title, const QDateTime& date, int pIndex = 0)
    {
        M3U::Channel made = channel(title, "G", pIndex);
        made.datePlayed = date;
        return made;
    }
    // Flattens the days into one list of "channel playlist" strings. It checks order and
    // membership, and the split into days has to be checked through headings().
    static QStringList titles(const RecentGrid& view)
    {
        QStringList list;
        for (const OrderedRecents& day : view.sections())
            for (const M3U::Recent& r : day.recents)
                list << r.channel.title + " " + r.playlist.title;
        return list;
    }
    // A menu has two levels, groups and their entries. The titles come out flat, but calling an
    // entry needs both indexes.
    static QStringList menuTitles(const ui::Menu& menu)
    {
        QStringList list;
        for (const ui::MenuElement& group : menu.children)
            for (const ui::MenuElement& e : group.menu().children)
                list << e.action().title;
        return list;
    }

    // Members are destroyed in reverse order, so the window goes while the pinned clock and the
    // disabled animations still hold.
    testsupport::ScopedTestClock clock{std::make_shared<testsupport::TestClock>(now, tokyo)};
    ui::AnimationsDisabled still;
    std::unique_ptr<ui::Window> window;
};

TEST_F(RecentsViewTest, TwoDaysFromTwoPlaylistsAndRemoveClearsOnlyThePlayDate)
{
    // A, D and C are 30 seconds, 1 hour and 22 hours old, so the history mixes the playlists by
    // play time. B has no play date and must not show up.
    const M3U::Playlist one = storePlaylist("One", {playedChannel("A", now.addSecs(-30), 3), channel("B", "G"),
                                                    playedChannel("C", now.addSecs(-22 * 3600), -1)});
    storePlaylist("Two", {playedChannel("D", now.addSecs(-3600))});
    RecentsView* view = open<RecentsView>();
    ASSERT_TRUE(waitFor([&] { return view->shownContent() == 2; }));
    EXPECT_EQ(view->navigationItem()->title(), "Playback History");
    EXPECT_EQ(titles(*view), (QStringList{"A One", "D Two", "C One"})) << "a deleted channel keeps its history";
    EXPECT_EQ(view->headings(), (QStringList{"Today", "Yesterday"}));
    EXPECT_EQ(view->grid().dataSource()->numberOfSections(), 2);

    // Kept as a copy, because its handlers are called below while the list behind it changes.
    const ui::Menu menu = *view->menu({0, 0});
    EXPECT_EQ(menuTitles(menu), (QStringList{"Get Info", "Copy URL", "Remove"}));
    menu.children.at(0).menu().children.at(1).action().handler();
    EXPECT_EQ(QApplication::clipboard()->text(), "http://127.0.0.1:9/A.ts");

    // "Remove" stands alone in the second group. Its effect is awaited, not checked at once, since
    // the list is refreshed through the event loop.
    menu.children.at(1).menu().children.at(0).action().handler();
    ASSERT_TRUE(waitFor([&] { return titles(*view) == QStringList{"D Two", "C One"}; }));
    // The last value tells whether a play date is stored: A has lost its date but kept position 3,
    // and C is untouched.
    EXPECT_EQ(storedChannels(*one.id), (std::vector<StoredChannel>{{"A", 3, false}, {"B", 0, false}, {"C", -1, true}}))
        << "the channel stays in its playlist, a favourite still";
}

TEST_F(RecentsViewTest, OnlyTheHundredNewestPlays)
{
    QList<M3U::Channel> channels;
    // Channel i was played i minutes ago, so "0" is the newest and "100", at 6000 seconds, is the
    // one that falls out.
    for (int i = 0; i < 101; ++i)
        channels << playedChannel(QString::number(i), now.addSecs(-60 * i));
    storePlaylist("One", channels);
    RecentsView* view = open<RecentsView>();
    ASSERT_TRUE(waitFor([&] { return view->shownContent() == 2; }));
    // Stops the test on a wrong count, before the first and last entries are read.
    ASSERT_EQ(view->recents()->size(), 100);
    EXPECT_EQ(view->recents()->first().channel.title, "0");
    EXPECT_EQ(view->recents()->last().channel.title, "99");
}

TEST_F(RecentsViewTest, EmptyPrompts)
{
    // Neither played nor deleted, so this one channel leaves both screens empty although the
    // database is not.
    storePlaylist("One", {channel("A", "G")});
    RecentsView* recents = open<RecentsView>();
    // The tests wait for 1 where a prompt is expected and for 2 where there are entries.
    ASSERT_TRUE(waitFor([&] { return recents->shownContent() == 1; }));
    EXPECT_EQ(window->findChild<EmptyPromptView*>()->shownTitle(), "No Recents");
    RecentlyDeletedView* deleted = open<RecentlyDeletedView>();
    ASSERT_TRUE(waitFor([&] { return deleted->shownContent() == 1; }));
    EXPECT_EQ(window->findChild<EmptyPromptView*>()->shownTitle(), "No deleted items");
}

TEST_F(RecentsViewTest, PutBackMakesADeletedChannelAnOrdinaryOneWithItsHistory)
{
    // B is deleted but was played, C is deleted and never played: a channel is listed here whether
    // or not it has a play date.
    const M3U::Playlist one = storePlaylist("One", {channel("A", "G"), playedChannel("B", now.addSecs(-60), -1)});
    storePlaylist("Two", {channel("C", "G", -1)});
    RecentlyDeletedView* view = open<RecentlyDeletedView>();
    ASSERT_TRUE(waitFor([&] { return view->shownContent() == 2; }));
    EXPECT_EQ(view->navigationItem()->title(), "Recently Deleted");
    EXPECT_EQ(titles(*view), (QStringList{"B One", "C Two"}));
    // One empty string, not an empty list: the section exists and merely has no heading text.
    EXPECT_EQ(view->headings(), QStringList{""}) << "one section without a heading";

    const ui::Menu menu = *view->menu({0, 0});
    EXPECT_EQ(menuTitles(menu), (QStringList{"Copy URL", "Put Back"}));
    // Here both entries share the first group, so "Put Back" is its second entry, where the
    // history menu has "Copy URL".
    menu.children.at(0).menu().children.at(1).action().handler();
    ASSERT_TRUE(waitFor([&] { return titles(*view) == QStringList{"C Two"}; }));
    // B went from -1 to 0 and still has its play date. A already holds position 0, so the two now
    // share it.
    EXPECT_EQ(storedChannels(*one.id), (std::vector<StoredChannel>{{"A", 0, false}, {"B", 0, true}}));
}

} // namespace
