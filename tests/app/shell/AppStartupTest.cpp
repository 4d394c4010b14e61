// What the application does before its window shows: the steps in their order, the first-launch
// flag written once over two starts, the rating prompt's counts, and the app-wide refresh
// frequency read as disabled when absent or unreadable.
#include "app/shell/AppServices.h"
#include "app/shell/AppStartup.h"

#include "platform/review/AppReview.h"
#include "platform/review/RatingPrompt.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/SettingsNotifier.h"
#include "platform/settings/UserDefaults.h"

#include "tests/support/TempHome.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestScheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using platform::review::RatingConditions;
using platform::review::RatingPrompt;
namespace keys = platform::settings::keys;

// Steps that only write down what was asked of them.
class RecordingSteps final : public shell::StartUpSteps {
public:
    explicit RecordingSteps(bool launchedBefore) : launchedBefore_(launchedBefore) {}
    QStringList order;
    RatingConditions conditions;
    // Stays empty until the refresh step is called, so a start that skips it cannot be mistaken
    // for one that refreshed with some frequency.
    std::optional<M3U::RefreshFrequency> refreshedWith;

    void configureRatingPrompt(const RatingConditions& c) override { conditions = c; order << "rating conditions"; }
    void reportLaunch() override { order << "launch counted"; }
    void installStorageRoot() override { order << "storage root"; }
    bool hasLaunchedOnce() override { order << "launched once?"; return launchedBefore_; }
    void setHasLaunchedOnce() override { order << "launched once"; }
    void registerTokens() override { order << "tokens"; }
    // Weekly differs from the disabled value used for an absent setting, so finding it in
    // refreshedWith shows that the value was really passed on.
    M3U::RefreshFrequency readRefreshFrequency() override { order << "frequency"; return M3U::RefreshFrequency::weekly; }
    void refreshDuePlaylists(M3U::RefreshFrequency f) override { refreshedWith = f; order << "refresh"; }
    void requestNotificationAuthorization() override { order << "notifications"; }

private:
    bool launchedBefore_;
};

// The steps only record their names, so the order can be compared as one list. The first-launch
// flag has to be read before it is set, and the storage root comes before the tokens and the
// refresh.
TEST(AppStartupTest, StepsRunInTheirOrder)
{
    RecordingSteps first(false);
    shell::startUp(first);
    EXPECT_EQ(first.order, (QStringList{"rating conditions", "launch counted", "storage root", "launched once?", "launched once",
                                        "tokens", "frequency", "refresh", "notifications"}));
    // Seven days of use, ten launches and three significant events are needed, with one day
    // between reminders.
    EXPECT_EQ(first.conditions, (RatingConditions{7, 10, 3, 1, true}));
    EXPECT_EQ(first.refreshedWith, M3U::RefreshFrequency::weekly) << "the frequency read is the one refreshed with";

    // With the flag already set, the start asks for it but does not write it again.
    RecordingSteps later(true);
    shell::startUp(later);
    EXPECT_FALSE(later.order.contains("launched once"));
}

// The base class sets up the temporary home before this member is built, so the services open
// their databases and settings there.
class AppStartupHomeTest : public testsupport::TempHomeTest {
protected:
    shell::AppServices services{shell::AppServices::Instances::owned};
};

TEST_F(AppStartupHomeTest, TwoStartsWriteTheFirstLaunchOnceAndCountBothLaunches)
{
    // Time stands still during both starts, which lets the first use be compared with the clock
    // exactly.
    testsupport::ScopedTestClock clock;
    // Created before the first start, since a spy records only the signals sent after it exists.
    QSignalSpy changes(&platform::settings::SettingsNotifier::instance(), &platform::settings::SettingsNotifier::changed);
    shell::startUp(services);
    shell::startUp(services);
    int written = 0;
    // Other settings may change during a start as well, so only the changes whose first argument
    // is the launch flag's key are counted.
    for (const QList<QVariant>& change : changes)
        written += change.at(0).toString() == keys::mainHasLaunchedOnce;
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(platform::settings::AppDefaults<bool>::valueForKey(keys::mainHasLaunchedOnce, false));

    const platform::review::RatingUsage usage = RatingPrompt::shared().usage();
    EXPECT_EQ(usage.launches, 2);
    // The second launch adds to the count but leaves the date of first use alone.
    EXPECT_EQ(usage.firstUse, clock->now());
    EXPECT_EQ(RatingPrompt::shared().conditions(), shell::ratingConditions());
}

// A stored value has to be one of the frequency's raw numbers. 10 is daily, and the text "30"
// reads as the number 30, which is monthly. The text "weekly" is no number and 17 belongs to no
// frequency, so both fall back to disabled, as an absent value does.
TEST_F(AppStartupHomeTest, TheRefreshFrequencyIsDisabledWhenAbsentOrUnreadable)
{
    using platform::settings::UserDefaults;
    struct Case {
        const char* what;
        std::optional<UserDefaults::Value> stored;
        M3U::RefreshFrequency expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, M3U::RefreshFrequency::disabled},
        {"text", UserDefaults::Value(QStringLiteral("weekly")), M3U::RefreshFrequency::disabled},
        {"unknown raw value", UserDefaults::Value(qint64(17)), M3U::RefreshFrequency::disabled},
        {"daily", UserDefaults::Value(qint64(10)), M3U::RefreshFrequency::daily},
        {"monthly as JSON text", UserDefaults::Value(QStringLiteral("30")), M3U::RefreshFrequency::monthly},
    };
    // One object serves all the rows, so each read has to go to the settings and not to a value
    // kept from the row before.
    shell::AppStartUpSteps steps(services);
    for (const Case& c : cases) {
        // The absent case needs a real removal, because a start or another row could have left a
        // value under the key.
        if (c.stored)
            UserDefaults::standard().set(keys::iptvRefreshFrequency, *c.stored);
        else
            UserDefaults::standard().remove(keys::iptvRefreshFrequency);
        EXPECT_EQ(steps.readRefreshFrequency(), c.expected) << c.what;
    }
}

// The two checks are asked for at 0 and 1000 ms. At 2999 ms neither has run, at 3000 the first
// runs, and at 4000 the second. A later request neither replaces nor delays an earlier one.
TEST_F(AppStartupHomeTest, EachScheduledReviewCheckRunsThreeSecondsLater)
{
    testsupport::ScopedTestClock clock;
    testsupport::ScopedTestScheduler scheduler;
    int shown = 0;
    // The prompt is shared by the whole process and would keep this reference to a local counter,
    // so another presenter is set before the test ends.
    RatingPrompt::shared().setPresenter([&] { ++shown; });
    RatingPrompt::shared().configure({0, 0, 0, 0, false}); // due at once, to count the checks
    // Counts a launch, so that the usage has a first use to reckon from.
    RatingPrompt::shared().appLaunched();
    platform::review::AppReview::scheduleCheck();
    scheduler->advance(std::chrono::milliseconds(1000));
    platform::review::AppReview::scheduleCheck();
    scheduler->advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(shown, 0);
    scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(shown, 1);
    scheduler->advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(shown, 2) << "checks are not coalesced";

    // With the application's conditions a new user is never asked, and the desktop presenter
    // shows nothing anyway.
    RatingPrompt::shared().setPresenter([] {});
    RatingPrompt::shared().configure(shell::ratingConditions());
    EXPECT_FALSE(RatingPrompt::shared().checkAndShow());
}

// Each refused row differs from the accepted one by a single step or by one missing count, which
// shows that all the conditions must hold together and that each limit is inclusive. More of one
// does not make up for another: fifty launches over thirty days without an event are not enough. A
// reminder postponed an hour ago blocks the prompt, and one postponed exactly a day ago no longer
// does.
TEST(RatingUsageTest, AllThreeCountsAndTheReminderDays)
{
    const QDateTime now(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc());
    const RatingConditions conditions = shell::ratingConditions();
    struct Case {
        const char* what;
        platform::review::RatingUsage usage;
        bool due;
    };
    const Case cases[] = {
        {"all reached", {now.addDays(-7), 10, 3, std::nullopt}, true},
        {"a day of use short", {now.addDays(-6), 10, 3, std::nullopt}, false},
        {"a launch short", {now.addDays(-7), 9, 3, std::nullopt}, false},
        {"no significant events", {now.addDays(-30), 50, 0, std::nullopt}, false},
        {"postponed today", {now.addDays(-7), 10, 3, now.addSecs(-3600)}, false},
        {"postponed a day ago", {now.addDays(-7), 10, 3, now.addDays(-1)}, true},
        {"never launched", {std::nullopt, 0, 0, std::nullopt}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.usage.isDue(conditions, now), c.due) << c.what;
}

} // namespace
