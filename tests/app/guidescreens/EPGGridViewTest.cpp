// The guide grid: cell geometry, hour columns, culling, the retention window, and its screen over
// a real guide database.
#include "app/guidescreens/EPGChannelRow.h"
#include "app/guidescreens/EPGGridView.h"
#include "app/guidescreens/TimeGridView.h"

#include "platform/ui/core/Window.h"

#include "tests/app/guidescreens/GuideScreensTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace guidescreenstest;

namespace {

EPG::ProgramInfo info(const QString& title, const QDateTime& start, const QDateTime& stop)
{
    return {std::nullopt, 1, "a.tv", title, QString(), start, stop};
}

TEST(EPGChannelRowTest, CellsArePlacedByTheirTimes)
{
    const QDateTime origin = utc(14, 5, 30);
    const QSizeF cell(300, 50);
    const auto placed = EPGChannelRow::ProgramGeometry::make(origin, info("A", utc(14, 6, 15), utc(14, 7)), cell);
    EXPECT_EQ(placed.programRect, QRectF(225, 0, 225, 50));
    const auto backwards = EPGChannelRow::ProgramGeometry::make(origin, info("B", utc(14, 8), utc(14, 7)), cell);
    EXPECT_EQ(backwards.programRect.width(), 0);
    EXPECT_EQ(backwards.programRect.x(), 750);

    const QList<QPair<int, int>> spans{{160, 3}, {149, 3}, {30, 1}, {20, 1}, {0, 0}, {60, 1}, {61, 2}};
    for (const auto& [minutes, columns] : spans)
        EXPECT_EQ(TimeGridView::hourCount({origin, origin.addSecs(minutes * 60)}), columns) << minutes << " minutes";
}

TEST(EPGChannelRowTest, OnlyCellsInsideTheWindowAreBuilt)
{
    // Window at offset -600, width 400: [600, 1000], edges included.
    EPGChannelRow row{EPG::Channel{1, 1, "a.tv", "A", std::nullopt}, std::vector<EPGChannelRow::ProgramGeometry>{}, false};
    const QDateTime origin = utc(14, 0);
    for (const auto& [start, stop] : QList<QPair<int, int>>{{0, 120}, {60, 120}, {120, 180}, {200, 200}, {200, 300}, {210, 240}})
        row.programs->push_back(EPGChannelRow::ProgramGeometry::make(origin, info(QString::number(start), origin.addSecs(start * 60),
                                                                                  origin.addSecs(stop * 60)), {300, 50}));
    QStringList built;
    for (const auto* program : row.visiblePrograms(-600, 400))
        built << program->programInfo.title;
    EXPECT_EQ(built, (QStringList{"0", "60", "120", "200", "200"})) << "ends at 600 and starts at 1000 are inside";
}

TEST(EPGGridRangeTest, TheSpanIsKeptInTheRetentionWindow)
{
    const QDateTime now = utc(14, 12);
    const auto range = EPGGridView::clamped({QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()), utc(14, 12).addDays(40)}, now,
                                            QTimeZone::utc());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->lower, utc(12, 0)) << "from the expiry day";
    EXPECT_EQ(TimeGridView::hourCount(*range), 744);
    EXPECT_EQ(EPGGridView::clamped({utc(14, 5, 30), utc(14, 8, 10)}, now, QTimeZone::utc()),
              (EPG::DateRange{utc(14, 5, 30), utc(14, 8, 10)}))
        << "a span inside the window stays";
    EXPECT_FALSE(EPGGridView::clamped({utc(1, 0), utc(2, 0)}, now, QTimeZone::utc())) << "nothing inside the window";
}

class EPGGridViewTest : public GuideScreensFixture {};

TEST_F(EPGGridViewTest, ShowsEveryChannelOnTheHourGrid)
{
    const QUrl url("http://127.0.0.1:9/guide.xml");
    const auto source = storeSource(url, utc(14, 6));
    const auto alpha = storeChannel(*source.guideId, "a.tv", "Alpha");
    storeChannel(*source.guideId, "b.tv", "Bravo");
    storeProgram(alpha, "Morning", utc(14, 5, 30), utc(14, 6, 15));
    storeProgram(alpha, "Later", utc(14, 6, 15), utc(14, 7));
    storeProgram(alpha, "Evening", utc(14, 7), utc(14, 8, 10));

    ui::Window window(new EPGGridView(url, services));
    auto* grid = static_cast<EPGGridView*>(window.rootViewController());
    window.resize(800, 400);
    QSignalSpy loaded(grid, &EPGGridView::loaded);
    window.show();
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(grid->dateRange(), (EPG::DateRange{utc(14, 5, 30), utc(14, 8, 10)}));
    EXPECT_EQ(grid->grid().columns(), 3);
    EXPECT_EQ(grid->grid().rowCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return grid->rows()->at(0).programs.has_value(); }));
    const auto& programs = *grid->rows()->at(0).programs;
    ASSERT_EQ(programs.size(), 3u);
    for (const auto& program : programs) {
        if (program.programInfo.title == "Later") {
            EXPECT_EQ(program.programRect, QRectF(225, 0, 225, 50));
        }
    }

    // Wheel down scrolls rows, Shift+wheel and the End key scroll sideways; the headers follow.
    grid->grid().scrollTo({0, 0});
    QWheelEvent sideways(QPointF(300, 200), grid->grid().mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, -240), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->grid().viewport(), &sideways);
    EXPECT_LT(grid->grid().offset().x(), 0);
    EXPECT_EQ(grid->grid().offset().y(), 0);
}

TEST_F(EPGGridViewTest, WithoutASourceThePlaceholderStaysAndAFailedReadAlerts)
{
    RecordingAlerts alerts;
    {
        ui::Window window(new EPGGridView(QUrl("http://127.0.0.1:9/none.xml"), services));
        auto* grid = static_cast<EPGGridView*>(window.rootViewController());
        window.resize(600, 400);
        window.show();
        QTest::qWait(0);
        ASSERT_TRUE(waitUntil([&] { return grid->rows().has_value(); }));
        EXPECT_FALSE(grid->showsGrid());
        EXPECT_TRUE(alerts.alerts.isEmpty()) << "no source is no failure";
    }
    const QUrl url("http://127.0.0.1:9/guide.xml");
    storeSource(url, utc(14, 6));
    pool->writeWithoutTransaction([](platform::sql::Database& db) { db.execute(R"(ALTER TABLE "channel" RENAME TO "channelAside")"); });
    ui::Window window(new EPGGridView(url, services));
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return alerts.alerts.size() == 1; }));
    EXPECT_FALSE(static_cast<EPGGridView*>(window.rootViewController())->showsGrid());
}

// A grid opened before its guide arrived reads the span again each time its placeholder shows.
TEST_F(EPGGridViewTest, ThePlaceholderReadsTheSpanEachTimeItShows)
{
    const QUrl url("http://127.0.0.1:9/later.xml");
    ui::Window window(new EPGGridView(url, services));
    auto* grid = static_cast<EPGGridView*>(window.rootViewController());
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return grid->rows().has_value(); }));
    EXPECT_FALSE(grid->showsGrid());

    const auto source = storeSource(url, utc(14, 6));
    const auto channel = storeChannel(*source.guideId, "a.tv", "A");
    storeProgram(channel, "Morning", utc(14, 6), utc(14, 9));
    grid->hide(); // as when the sheet goes under another screen and comes back
    grid->show();
    EXPECT_TRUE(waitUntil([&] { return grid->dateRange().has_value(); })) << "the span is read again";
    EXPECT_TRUE(grid->showsGrid());
    EXPECT_TRUE(grid->rows()->empty()) << "the channels are read once, when the screen first shows";
}

} // namespace
