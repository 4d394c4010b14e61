// The play history over two days and the recently deleted channels, light and dark, at a desktop
// and a phone width: the day headings, the tiles and their texts.
#include "app/browser/RecentGridItem.h"
#include "app/browser/RecentlyDeletedView.h"
#include "app/browser/RecentsView.h"

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/browser/BrowserScreenSupport.h"
#include "tests/support/TestClock.h"

#include <QLabel>

using namespace browsertest;

namespace {

// One test parameter. SetUp reads the appearance and open() the size, while save() and the suite's
// name generator build names from the appearance and the width alone. Two shots that differ only
// in height would therefore overwrite each other's pictures and clash as test names.
struct Shot {
    ui::Appearance appearance;
    QSize size;
};

// Monday 15 January 2024, 20:00 in Berlin.
const QDateTime now(QDate(2024, 1, 15), QTime(19, 0), QTimeZone::utc());

class RecentsScreenshotTest : public ScreenFixture, public ::testing::WithParamInterface<Shot> {
protected:
    // The appearance is in force before a test builds its window, so the widgets are created and
    // drawn under it.
    void SetUp() override
    {
        ui::Theme::shared().setAppearance(GetParam().appearance);
        ui::Theme::shared().applyToApplication();
    }
    void TearDown() override
    {
        // The window goes first, so its widgets do not live through the switch back. The theme is
        // shared by the whole process, and without the reset the next test would inherit this
        // appearance.
        window.reset();
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
    }
    template <typename View>
    View* open()
    {
        auto* view = new View(services());
        window = std::make_unique<ui::Window>(new ui::NavigationController(view));
        window->resize(GetParam().size);
        window->show();
        return view;
    }
    // The assertion inside needs a void function and leaves only save(), so a failed picture marks
    // the test as failed but the checks after the call still run.
    void save(RecentGrid* view, const QString& what)
    {
        // Cells are laid out and pending events handled before the grab. The tests rely on this
        // too: they look up cells after calling save().
        view->grid().layoutCells();
        QCoreApplication::processEvents();
        // For example recents-history-390-dark.png for the dark phone shot.
        const QString file = QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/recents-" + what + "-" +
                             QString::number(GetParam().size.width()) +
                             (GetParam().appearance == ui::Appearance::Dark ? "-dark.png" : "-light.png");
        ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(window.get()), file));
    }
    static M3U::Channel played(const QString& title, const QString& group, qint64 secondsAgo, int pIndex = 0)
    {
        M3U::Channel made = channel(title, group, pIndex);
        made.datePlayed = now.addSecs(-secondsAgo);
        return made;
    }
    // Labels that exist but are hidden, themselves or through a parent, are left out, so the
    // result is what the picture shows.
    QStringList visibleLabels(const QString& name) const
    {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>(name))
            if (label->isVisible())
                texts << label->text();
        return texts;
    }

    // Declared before the window and so destroyed after it: the views never outlive the pinned
    // time.
    testsupport::ScopedTestClock clock{std::make_shared<testsupport::TestClock>(now, QTimeZone("Europe/Berlin"))};
    ui::AnimationsDisabled still;
    std::unique_ptr<ui::Window> window;
};

TEST_P(RecentsScreenshotTest, HistoryOverTwoDays)
{
    // From 20:00 on Monday, 30 seconds, 5 minutes and 2 hours back stay on Monday, while 22 and 23
    // hours back are 22:00 and 21:00 on Sunday. That gives three tiles today and two yesterday.
    storePlaylist("World TV", {played("News 24", "News", 30), played("Sport Live with a long name that wraps", "Sport", 2 * 3600, 1),
                               played("Cinema Classics", "Movies", 22 * 3600)});
    storePlaylist("Local", {played("City TV", "Local", 5 * 60), played("Weather", "Local", 23 * 3600)});
    RecentsView* view = open<RecentsView>();
    ASSERT_TRUE(waitFor([&] { return view->shownContent() == 2; }));
    save(view, "history");
    EXPECT_EQ(view->headings(), (QStringList{"Today", "Yesterday"}));
    EXPECT_EQ(visibleLabels("RecentsHeading"), (QStringList{"Today", "Yesterday"}));
    EXPECT_EQ(view->grid().visibleCellCount(), 5);
    // The newest play over both playlists comes first, here the one 30 seconds old. Its position 0
    // reads as #1.
    auto* first = view->grid().cellForItem({0, 0})->findChild<RecentGridItem*>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->texts(), (QStringList{"News 24", "World TV", "#1", "Just Now"}));
    EXPECT_GE(first->width(), RecentGrid::minimumColumnWidth);
}

TEST_P(RecentsScreenshotTest, RecentlyDeleted)
{
    // Position -1 marks a deleted channel, so "Kept" must not appear and three of the four stored
    // channels remain.
    storePlaylist("World TV", {channel("News 24", "News", -1), channel("Kept", "News"),
                               channel("A deleted channel whose title runs over more than two lines of its tile", "Sport", -1)});
    storePlaylist("Local", {channel("City TV", "Local", -1)});
    RecentlyDeletedView* view = open<RecentlyDeletedView>();
    ASSERT_TRUE(waitFor([&] { return view->shownContent() == 2; }));
    save(view, "deleted");
    EXPECT_EQ(view->recents()->size(), 3);
    EXPECT_TRUE(visibleLabels("RecentsHeading").isEmpty());
    // The third tile comes from the second playlist. It has no play time as a fourth text, and its
    // position -1 reads #1.
    auto* last = view->grid().cellForItem({0, 2})->findChild<RecentGridItem*>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->texts(), (QStringList{"City TV", "Local", "#1"}));
}

INSTANTIATE_TEST_SUITE_P(Appearances, RecentsScreenshotTest,
                         ::testing::Values(Shot{ui::Appearance::Light, {1280, 800}}, Shot{ui::Appearance::Dark, {1280, 800}},
                                           Shot{ui::Appearance::Light, {390, 844}}, Shot{ui::Appearance::Dark, {390, 844}}),
                         [](const auto& info) {
                             // Gives names such as Light1280 and Dark390, which must be unique
                             // within the suite.
                             return std::string(info.param.appearance == ui::Appearance::Dark ? "Dark" : "Light") +
                                    std::to_string(info.param.size.width());
                         });

} // namespace
