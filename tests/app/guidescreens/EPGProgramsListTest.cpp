// The programme list by day over a real guide database with a pinned clock and zone: grouping,
// day titles, the programme on now, rows and the player pane's lookup.
#include "app/guidescreens/EPGDaysListView.h"
#include "app/guidescreens/EPGProgramsList.h"
#include "app/guidescreens/GuideDateTexts.h"
#include "app/guidescreens/M3UChannelEPGProgramsListView.h"

#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/guidescreens/GuideScreensTestSupport.h"
#include "tests/support/ShownMenu.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace guidescreenstest;

namespace {

class EPGProgramsListTest : public GuideScreensFixture {
protected:
    EPGProgramsListTest()
    {
        source = storeSource(QUrl("http://127.0.0.1:9/guide.xml"), utc(14, 6));
        channel = storeChannel(*source.guideId, "one.tv", "One");
    }

    std::unique_ptr<EPGProgramsList> shownList(bool interactive = false, int height = 800)
    {
        auto list = std::make_unique<EPGProgramsList>(channel, interactive, services);
        list->resize(600, height);
        list->show();
        EXPECT_TRUE(waitUntil([&] { return list->days().has_value(); }));
        return list;
    }

    EPG::TVG source;
    EPG::Channel channel;
};

TEST_F(EPGProgramsListTest, GroupsByTheLocalDayOfTheStartAndTitlesDaysRelativeToNow)
{
    clock->setTimeZone(QTimeZone(2 * 3600)); // local = UTC + 2
    // Inserted out of order: the list sorts by start.
    storeProgram(channel, "Late Night", utc(14, 21), utc(14, 22, 30)); // 23:00 to 00:30 local: the 14th
    storeProgram(channel, "Noon", utc(14, 10), utc(14, 11));
    storeProgram(channel, "After Midnight", utc(14, 22, 30), utc(14, 23)); // 00:30 local: the 15th
    storeProgram(channel, "Yesterday Show", utc(13, 8), utc(13, 9));
    storeProgram(channel, "Far Ahead", utc(17, 8), utc(17, 9));
    auto list = shownList();

    const auto& days = *list->days();
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days[0].formatted, "Dec 13, 2026");
    EXPECT_EQ(days[1].formatted, "Dec 14, 2026");
    ASSERT_EQ(days[1].programs.size(), 2u);
    EXPECT_EQ(days[1].programs[0].programInfo.title, "Noon");
    EXPECT_EQ(days[1].programs[1].programInfo.title, "Late Night");
    EXPECT_EQ(days[1].start, utc(14, 10)) << "a day starts with its first programme, not at midnight";
    EXPECT_EQ(days[2].programs.front().programInfo.title, "After Midnight");

    const QDateTime now = clock->now();
    EXPECT_EQ(GuideDateTexts::dayTitle(days[0].start, now), "Yesterday");
    EXPECT_EQ(GuideDateTexts::dayTitle(days[1].start, now), "Today");
    EXPECT_EQ(GuideDateTexts::dayTitle(days[2].start, now), "Tomorrow");
    EXPECT_EQ(GuideDateTexts::dayTitle(days[3].start, now), "Thursday");
    EXPECT_EQ(GuideDateTexts::dayTitle(utc(24, 8), now), "Thursday") << "a week apart reads the same";

    // A header per day, every programme and one closing row.
    const auto& items = list->body().items();
    ASSERT_EQ(items.size(), 4u + 5u + 1u);
    EXPECT_EQ(items.back().kind, EPGDaysListView::Item::Kind::closing);
}

TEST_F(EPGProgramsListTest, TheProgrammeOnNowMovesAtTheTickAndIsStoredOnlyOnChange)
{
    storeProgram(channel, "Morning", utc(14, 11), utc(14, 12, 0));
    const auto noon = storeProgram(channel, "Noon", utc(14, 12), utc(14, 12, 30));
    storeProgram(channel, "After The Gap", utc(14, 13), utc(14, 14));
    auto list = shownList();
    EXPECT_EQ(list->timer().interval(), 10000);
    ASSERT_TRUE(list->current());
    EXPECT_EQ(list->current()->programInfo, noon) << "a programme whose stop is now is no longer on";

    QSignalSpy changes(list.get(), &EPGProgramsList::currentChanged);
    clock->advance(600);
    list->updateCurrent();
    EXPECT_EQ(changes.count(), 0) << "an unchanged programme writes nothing";

    clock->set(utc(14, 12, 30)); // Noon's stop: the gap begins
    list->updateCurrent();
    EXPECT_FALSE(list->current());
    EXPECT_EQ(changes.count(), 1);
    list->updateCurrent();
    EXPECT_EQ(changes.count(), 1);

    clock->set(utc(14, 13).addSecs(5));
    list->updateCurrent();
    ASSERT_TRUE(list->current());
    EXPECT_EQ(list->current()->programInfo.title, "After The Gap");

    clock->set(utc(14, 20));
    list->updateCurrent();
    EXPECT_FALSE(list->current()) << "after the last programme nothing is on";
}

TEST_F(EPGProgramsListTest, RowsFollowTheirStateAndSeekability)
{
    const auto ended = storeProgram(channel, "Ended", utc(14, 10), utc(14, 11));
    const auto endsNow = storeProgram(channel, "Ends Now", utc(14, 11), utc(14, 12));
    const auto onNow = storeProgram(channel, "On Now", utc(14, 12), utc(14, 13), "What happens", {"News", "Live"});
    const auto backwards = storeProgram(channel, "Backwards", utc(14, 15), utc(14, 14));

    for (const bool interactive : {false, true}) {
        auto list = shownList(interactive);
        const auto& items = list->body().items();
        auto row = [&](const EPG::ProgramInfo& info) {
            for (const auto& item : items)
                if (item.kind == EPGDaysListView::Item::Kind::program &&
                    list->days()->at(item.day).programs[item.program].programInfo == info)
                    return item;
            ADD_FAILURE() << info.title.toStdString();
            return EPGDaysListView::Item{};
        };
        EXPECT_EQ(bool(row(ended).layout.replay), interactive) << "only an ended programme of a seekable list";
        EXPECT_FALSE(row(endsNow).layout.replay) << "stop exactly now has not ended";
        EXPECT_FALSE(row(onNow).layout.replay);
        EXPECT_TRUE(row(onNow).layout.bar) << "the playing row has its bar";
        EXPECT_TRUE(row(onNow).layout.description);
        EXPECT_TRUE(row(onNow).layout.categories);
        EXPECT_FALSE(row(ended).layout.bar);
        EXPECT_FALSE(row(ended).layout.description);
        EXPECT_GT(row(ended).layout.rowTop, 0) << "the first row of a day has the lead-in";
        EXPECT_EQ(row(endsNow).layout.rowTop, 0);
        EXPECT_GE(row(endsNow).height, EPGProgramTemplate::minimumHeight);
    }
    EXPECT_EQ(EPGProgramView::barValue(backwards, clock->now()), 0) << "stop before start: an empty bar";
    EXPECT_EQ(backwards.duration(), 0);
    EXPECT_EQ(EPGProgramView::barValue(onNow, utc(14, 11)), 0) << "before the start";
    EXPECT_EQ(EPGProgramView::barValue(onNow, utc(14, 18)), 3600) << "beyond the stop: full";
    EXPECT_EQ(EPGProgramView::barValue(onNow, utc(14, 12, 15)), 900);
}

TEST_F(EPGProgramsListTest, ScrollsToThePlayingRowWhenShown)
{
    for (int hour = 0; hour < 24; ++hour)
        storeProgram(channel, QStringLiteral("Hour %1").arg(hour), utc(14, hour), utc(14, hour).addSecs(3600));
    clock->set(utc(14, 18, 10));
    auto list = shownList(false, 300);
    const auto row = list->body().rowRect(utc(14, 18));
    ASSERT_TRUE(row);
    EXPECT_GT(list->body().contentOffset(), 0);
    EXPECT_NEAR(list->body().contentOffset(), row->top(), 1);
}

// The keys reach the rows as the pointer does: the arrows move a ring from the first row in view,
// and Shift+F10 (or the Menu key) opens the menu of the row under the ring.
TEST_F(EPGProgramsListTest, TheKeysMoveARingOverTheRowsAndOpenTheirMenu)
{
    for (int hour = 10; hour < 17; ++hour)
        storeProgram(channel, QStringLiteral("Hour %1").arg(hour), utc(14, hour), utc(14, hour).addSecs(3600));
    auto list = shownList(false, 300);
    EPGDaysListView& body = list->body();
    body.setFocus();
    ASSERT_TRUE(waitUntil([&] { return body.hasFocus(); }));
    auto titleOf = [&](size_t index) {
        const auto& item = body.items().at(index);
        return list->days()->at(item.day).programs[item.program].programInfo.title;
    };
    QTest::keyClick(&body, Qt::Key_Down);
    ASSERT_TRUE(body.keyItem().has_value());
    const QString first = titleOf(*body.keyItem());
    QTest::keyClick(&body, Qt::Key_Down);
    const QString second = titleOf(*body.keyItem());
    EXPECT_NE(second, first);
    QTest::keyClick(&body, Qt::Key_Up);
    EXPECT_EQ(titleOf(*body.keyItem()), first);
    QTest::keyClick(&body, Qt::Key_Down);
    EXPECT_EQ(titleOf(*body.keyItem()), second);
    const QImage shown = body.viewport()->grab().toImage();
    const auto& ringed = body.items().at(*body.keyItem());
    EXPECT_EQ(shown.pixelColor(2, int(ringed.top - body.contentOffset() + ringed.height / 2)), ui::Theme::shared().accentColor());

    QTest::keyClick(&body, Qt::Key_Down); // past the programme on now, which has no menu
    QTest::keyClick(&body, Qt::Key_F10, Qt::ShiftModifier);
    ui::MenuView* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = testsupport::shownMenu()) != nullptr; }));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "Add to Reminder");
    menu->close();
}

TEST_F(EPGProgramsListTest, AChannelWithoutProgrammesShowsTheEmptyView)
{
    auto list = shownList();
    EXPECT_TRUE(list->days()->empty());
    EXPECT_TRUE(list->body().items().empty()) << "no closing row either";
    EXPECT_FALSE(list->body().isVisible());
}

TEST_F(EPGProgramsListTest, ThePlayerPaneFollowsThePlayingChannelAndDropsStaleLookups)
{
    storeProgram(channel, "Noon", utc(14, 12), utc(14, 13));
    const auto other = storeChannel(*source.guideId, "two.tv", "Two");
    storeProgram(other, "Two At Noon", utc(14, 12), utc(14, 13));
    const auto one = playlistChannel(0, "Channel One", {{"tvg-name", "One"}});
    const auto two = playlistChannel(1, "Channel Two", {{"tvg-id", "two.tv"}});
    const auto none = playlistChannel(2, "Channel None", {{"tvg-id", "nothing"}});
    M3U::PlaylistInfo info(M3U::Playlist{}, {one, two, none}, {});
    info.setChannel(one);

    M3UChannelEPGProgramsListView pane(info, services);
    pane.resize(400, 600);
    pane.show();
    ASSERT_TRUE(waitUntil([&] { return pane.state() == M3UChannelEPGProgramsListView::State::found; }));
    EXPECT_EQ(pane.title(), "One");
    EXPECT_TRUE(pane.programsList()->interactive());

    // Two changes in a row: only the last one's answer shows, whichever arrives last.
    info.setChannel(two);
    info.setChannel(none);
    EXPECT_EQ(pane.programsList(), nullptr) << "the previous list goes at once";
    ASSERT_TRUE(waitUntil([&] { return pane.state() != M3UChannelEPGProgramsListView::State::notLookedUp; }));
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(pane.state(), M3UChannelEPGProgramsListView::State::notFound);

    info.setChannel(two);
    ASSERT_TRUE(waitUntil([&] { return pane.state() == M3UChannelEPGProgramsListView::State::found; }));
    EXPECT_EQ(pane.title(), "Two");
    info.setChannel(std::nullopt);
    EXPECT_EQ(pane.state(), M3UChannelEPGProgramsListView::State::found) << "no channel changes nothing";
}

} // namespace
