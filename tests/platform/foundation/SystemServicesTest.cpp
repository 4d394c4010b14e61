// Small system services: the repeating timer's teardown, the accent colour following its
// setting, and notifications through the desktop's notification service.
#include "platform/color/AppColor.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/system/Reachability.h"
#include "platform/system/RepeatingTimer.h"
#include "platform/system/UserNotification.h"
#include "tests/support/TempHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QNetworkInformation>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace platform;
using namespace std::chrono_literals;

namespace {
// Polls until the predicate holds or the limit passes. It blocks the calling thread and runs no Qt
// events, so it suits work done on other threads; the notification test waits with QTest instead,
// which keeps the event loop going.
template <typename Predicate>
bool waitFor(Predicate done, std::chrono::milliseconds limit = 1000ms)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}
} // namespace

TEST(RepeatingTimer, TicksOnlyWhileResumedAndNeverAfterRelease)
{
    { system::RepeatingTimer neverResumed(10ms); }

    // Both values are atomic because the handler writes them on the timer's thread while the test
    // reads them here.
    std::atomic<int> ticks = 0;
    std::atomic<std::thread::id> tickThread;
    auto timer = std::make_unique<system::RepeatingTimer>(5ms);
    timer->setEventHandler([&] {
        // Stored before the count goes up, so once a tick is seen the thread id is set as well.
        tickThread = std::this_thread::get_id();
        ++ticks;
    });
    std::this_thread::sleep_for(15ms);
    EXPECT_EQ(ticks, 0); // starts suspended
    timer->resume();
    timer->resume(); // balanced: a second resume is a no-op
    ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
    EXPECT_NE(tickThread.load(), std::this_thread::get_id());

    timer->suspend();
    // A tick may still be under way when suspend returns. The count is taken after 10 ms, and the
    // next 20 ms, four periods, must add nothing.
    std::this_thread::sleep_for(10ms);
    const int whileSuspended = ticks;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, whileSuspended);

    timer->resume();
    ASSERT_TRUE(waitFor([&] { return ticks > whileSuspended; }));
    timer.reset();
    // Read at once, without the pause used after suspend: when the destructor returns, no handler
    // may run any more, since it refers to locals of this test.
    const int atRelease = ticks;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, atRelease);
}

TEST(RepeatingTimer, CanBeReleasedFromItsOwnHandler)
{
    std::atomic<int> ticks = 0;
    // A raw pointer, because the handler itself ends the timer's life on the timer's thread. A
    // destructor that waited there for the running handler would wait for itself.
    auto* timer = new system::RepeatingTimer(2ms);
    timer->setEventHandler([&] {
        // Counting comes before the delete, which may destroy this very closure along with the
        // timer.
        ++ticks;
        delete timer;
    });
    timer->resume();
    ASSERT_TRUE(waitFor([&] { return ticks == 1; }));
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(ticks, 1);
}

TEST(Reachability, FollowsTheBackendAndOtherwiseCountsAsReachable)
{
    system::Reachability reachability;
    const auto* backend = QNetworkInformation::instance();
    // Only a definite Disconnected counts as unreachable. With no backend, or with one that
    // reports Unknown, the answer is reachable.
    const bool expected = !backend || backend->reachability() != QNetworkInformation::Reachability::Disconnected;
    EXPECT_EQ(reachability.isReachableOnIPv6(), expected);
}

TEST(AppColor, FollowsItsSettingAndWritesBackSilently)
{
    // Must be in place before the colour is read, so that the first expectation sees the default
    // and not a stored value.
    testsupport::TempHome home;
    namespace keys = settings::keys;
    using color::Color;
    auto& accent = color::AppColor::shared();
    EXPECT_EQ(accent.color().hexValue(), 0x0A84FF);
    EXPECT_EQ(accent.accentColor(), Color::fromHex(0x0A84FF).toQColor());

    QSignalSpy notifications(&settings::SettingsNotifier::instance(), &settings::SettingsNotifier::changed);
    QSignalSpy accentChanges(&accent, &color::AppColor::accentColorChanged);
    accent.setColor(Color::fromHex(0x30D158));
    EXPECT_EQ(settings::UserDefaults::standard().object(keys::mainAppColor), settings::UserDefaults::Value(qint64(0x30D158)));
    // Setting the colour saves it but posts no settings change, so it does not come back as if
    // someone else had changed it. The accent signal still fires once for those who draw with it.
    EXPECT_EQ(notifications.size(), 0);
    EXPECT_EQ(accentChanges.size(), 1);

    // A second writer of the same key, standing in for the rest of the program: its change is
    // posted, and the shared colour must follow.
    settings::AppDefaults<Color> setting{Color::fromHex(0x0A84FF), keys::mainAppColor};
    setting.setValue(Color::fromHex(0xFF9F0A));
    EXPECT_EQ(accent.color().hexValue(), 0xFF9F0A);
    EXPECT_EQ(accent.accentColor(), Color::fromHex(0xFF9F0A).toQColor());
    EXPECT_EQ(notifications.size(), 1); // the write-back posts nothing more

    // Emitted by hand for the right key but with a bare integer, which is the stored form, not a
    // Color. The previous colour must stay.
    emit settings::SettingsNotifier::instance().changed(keys::mainAppColor, QVariant(qint64(0x123456)));
    EXPECT_EQ(accent.color().hexValue(), 0xFF9F0A); // not a colour: ignored
}

namespace {
// Takes the place of the desktop's service on the session bus. The class info gives the interface
// name and the slot's parameter types form the D-Bus signature, so a change to either means calls
// no longer reach it.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown { uint replaces; QString summary; QString body; };
    std::vector<Shown> shown;

public slots:
    uint Notify(const QString&, uint replacesId, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        shown.push_back({replacesId, summary, body});
        // Ids count from 42: the first notification is already in the list, so 41 + 1 is returned,
        // and the second gets 43.
        return 41 + uint(shown.size());
    }
};
} // namespace

TEST(UserNotification, OnlyTheLatestWithinHalfASecondIsShownAndReplacesTheLast)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus (the test command runs inside dbus-run-session)";
    FakeNotificationService service;
    if (!bus.registerService(system::UserNotification::serviceName))
        GTEST_SKIP() << "another notification service owns the name";
    bus.registerObject(system::UserNotification::objectPath, &service, QDBusConnection::ExportAllSlots);

    auto& notifications = system::UserNotification::shared();
    // Both calls fall within one waiting period, so the second takes the place of the first before
    // anything is sent.
    notifications.notify("EPG Updated", "first");
    notifications.notify("EPG Updated", "http://127.0.0.1/guide.xml");
    // The wait runs the event loop, which the delay and the delivery to the service in this same
    // process both need.
    QTest::qWait(100);
    EXPECT_TRUE(service.shown.empty()); // still waiting its half second
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.shown.empty(); }, 10000));
    EXPECT_EQ(service.shown[0].summary, "EPG Updated"); // no translation: the key itself
    EXPECT_EQ(service.shown[0].body, "http://127.0.0.1/guide.xml");

    notifications.notify("EPG Updated", "again");
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.shown.size() >= 2; }, 10000));
    // Checked before the last entry is read, so a superseded notification that slipped through is
    // told as such.
    ASSERT_EQ(service.shown.size(), 2u) << "the first of the two notifications was shown too";
    EXPECT_EQ(service.shown.back().body, "again");
    // The 42 is the id the service returned for the first notification; passing it back makes the
    // desktop replace that popup instead of adding another.
    EXPECT_EQ(service.shown.back().replaces, 42u);

    // The service object is a local, so it leaves the bus before it goes out of scope.
    bus.unregisterObject(system::UserNotification::objectPath);
    bus.unregisterService(system::UserNotification::serviceName);
}

#include "SystemServicesTest.moc"
