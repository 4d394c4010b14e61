/*
 * Turns failures into alerts, log lines or error records and checks which of them appear, and
 * when. The fixture installs a recording presenter for the length of each of its tests. Alerts
 * reach that presenter in a later turn of the main event loop, so a test reports an error, lets
 * the loop turn through drain(), and then looks at what was recorded. Two small coroutines, one
 * throwing and one returning 42, stand for the guarded operations and really suspend first. The
 * presenter is process-wide state, so it is taken out again after each test.
 */
#include "platform/errors/ErrorHandle.h"

#include "tests/support/Tasks.h"

#include <QCoreApplication>
#include <QTimer>
#include <QCoroTimer>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

// Records the alerts the policy asks for, in place of the kit's alert.
struct RecordingPresenter : AlertPresenter {
    // The message stays optional so that an alert without a message can be told from one with an
    // empty text.
    struct Shown { QString title; std::optional<QString> message; };
    std::vector<Shown> shown;
    bool presentAlert(const QString& title, const std::optional<QString>& message) override
    {
        shown.push_back({title, message});
        return true;
    }
};

struct PortalError : std::runtime_error {
    PortalError() : std::runtime_error("Invalid server") {}
};

class ErrorHandleTest : public ::testing::Test {
protected:
    // The installed pointer refers to a member of the fixture, so TearDown has to clear it before
    // the fixture is destroyed.
    void SetUp() override { AlertPresenter::install(&presenter); }
    void TearDown() override { AlertPresenter::install(nullptr); }
    // Handling one event may post another, hence several passes. processEvents does not wait, so a
    // timer that is not yet due is not covered by this.
    static void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    RecordingPresenter presenter;
};

QCoro::Task<int> failing()
{
    // Suspending first makes the exception leave a resumed coroutine, instead of being thrown
    // while the caller is still starting it.
    auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(1));
    co_await sleeping;
    throw PortalError();
}

QCoro::Task<int> succeeding()
{
    auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(1));
    co_await sleeping;
    co_return 42;
}

} // namespace

TEST_F(ErrorHandleTest, AlertIsShownInALaterTurnOfTheMainLoop)
{
    Utility::handle("Title", std::nullopt, ErrorPolicy::alert());
    EXPECT_TRUE(presenter.shown.empty()); // never within the calling turn
    drain();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].title, "Title");
    EXPECT_FALSE(presenter.shown[0].message.has_value());
}

TEST_F(ErrorHandleTest, AlertRequestedOnAWorkerThreadReachesTheMainThread)
{
    std::thread worker([] { Utility::handle("From worker", QString("details"), ErrorPolicy::alert()); });
    // The worker has ended before the loop turns, so the request must already be queued for the
    // main thread and can't depend on the worker living on.
    worker.join();
    drain();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].message, QString("details"));
}

TEST_F(ErrorHandleTest, LogAndDebugPoliciesShowNothing)
{
    Utility::handle("logged", QString("secret message"), ErrorPolicy::log(Logger("test")));
    Utility::handle("debugged", std::nullopt, ErrorPolicy::debug(QString("label")));
    drain();
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(ErrorHandleTest, LogPolicyWritesTheTextAndNeverTheMessage)
{
    // Static because a message handler is a plain function pointer and its lambda can't capture.
    // It is cleared since it keeps its content if the test runs again in the same process.
    static QStringList captured;
    captured.clear();
    // The prefix keeps out lines that Qt or other categories write in the meantime.
    auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (QByteArray(context.category).startsWith("corp.velquin.zuml"))
            captured << message;
    });
    Logger logger("errors");
    Utility::handle("visible text", QString("hidden message"), ErrorPolicy::log(logger));
    // Put back before the assertions, because a failed ASSERT returns at once and would leave this
    // handler installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured[0], "visible text");
}

TEST_F(ErrorHandleTest, FailedOperationAlertsWithDefaultTitleAndDescription)
{
    bool completed = false;
    // The task itself ends normally, since the failure is turned into an alert. With no title
    // given the alert uses "Error Message", and its message is the exception's what() text.
    testsupport::runTask(ErrorHandle::run<int>(std::nullopt, ErrorPolicy::alert(), failing, [&](int) { completed = true; }));
    drain();
    EXPECT_FALSE(completed);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].title, "Error Message");
    EXPECT_EQ(presenter.shown[0].message, QString("Invalid server"));
}

TEST_F(ErrorHandleTest, CompletionRunsOnceLaterWithTheValue)
{
    int calls = 0;
    int value = 0;
    // The lambda writes to locals of the test, which is valid because drain() delivers it before
    // the test ends.
    testsupport::runTask(ErrorHandle::run<int>(QString("Update"), ErrorPolicy::alert(), succeeding, [&](int v) {
        ++calls;
        value = v;
    }));
    EXPECT_EQ(calls, 0); // delivered in a later turn
    drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(ErrorHandleTest, PerformReturnsAtOnceAndReportsLater)
{
    // There is no task to await here. The operation sleeps for 1 ms, so drain() alone might return
    // too soon, and the loop below runs for 50 ms to let it finish.
    ErrorHandle::perform<int>(QString("Playlist Update"), ErrorPolicy::alert(), failing);
    EXPECT_TRUE(presenter.shown.empty());
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    drain();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].title, "Playlist Update");
}

TEST_F(ErrorHandleTest, OnErrorGetsARecordInsteadOfAnAlert)
{
    std::optional<ErrorAlert> record;
    // This form takes no policy: the handler receives the exception and a ready alert record. The
    // record must be there as soon as the task ends, without a drain. The later drain shows that
    // no alert was queued beside it.
    testsupport::runTask(ErrorHandle::run<int>(std::nullopt, failing, {}, [&](std::exception_ptr, ErrorAlert alert) {
        record = alert;
    }));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, "Error Message");
    EXPECT_EQ(record->message, "Invalid server");
    EXPECT_FALSE(record->dismissAction);
    drain();
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(ErrorHandleTest, AttemptCallsOnErrorOnTheCallersThread)
{
    bool called = false;
    // The operation is a plain function, so the error handler must have run by the time attempt
    // returns, with no event loop involved.
    ErrorHandle::attempt<int>(std::nullopt, [] () -> int { throw PortalError(); }, {},
                              [&](std::exception_ptr, ErrorAlert) { called = true; });
    EXPECT_TRUE(called);
}

TEST(ErrorAlertTest, IdentityIsTheIdAlone)
{
    // Equal texts do not make two alerts equal, as each gets its own id, while a copy keeps the id
    // of its source.
    ErrorAlert a("Same", "Same");
    ErrorAlert b("Same", "Same");
    ErrorAlert copy = a;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == copy);
}

TEST(ErrorHandleNoPresenterTest, AlertWithoutPresenterDoesNothing)
{
    // Runs outside the fixture and clears the presenter itself, so it does not depend on which
    // tests ran earlier.
    AlertPresenter::install(nullptr);
    Utility::handle("Nobody sees this", std::nullopt, ErrorPolicy::alert());
    // An alert is delivered in a later turn, so the case without a presenter is reached here and
    // not in the call above.
    QCoreApplication::processEvents();
    SUCCEED();
}
