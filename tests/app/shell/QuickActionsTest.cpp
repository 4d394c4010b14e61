// The launcher's quick actions: the socket a second process hands its action over (the user's
// alone; unknown and oversize messages and peers that hold their message back dropped; a socket
// left behind replaced, a live one kept), and the main window opening the action's form 0.2 s
// after the first activation, once, or 0.2 s after a hand-over, in front, replacing an untouched
// form or waiting for another to close, timed by a scheduler the test advances.
#include "app/shell/AppServices.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QuickActionChannel.h"

#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/theme/Animation.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/playlists/NewXtreamView.h"
#include "platform/ui/controls/Fields.h"

#include "tests/support/TempHome.h"
#include "tests/support/TestScheduler.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using shell::QuickAction;
using shell::QuickActionChannel;

namespace {

class QuickActionsTest : public testsupport::TempHomeTest {
protected:
    // Lies in this test's own home, so tests running side by side do not meet on one socket.
    QString path() const { return QDir(home.path()).filePath("actions"); }

    // Sends raw bytes as a peer would, and waits until the application has dealt with them
    // (it closes every connection once it has read or dropped its message).
    void send(const QByteArray& bytes, bool closeAfterSending)
    {
        // The socket and the channel live in the same process and thread, so the channel reads
        // only while the event loop runs, which the waits further down allow.
        QLocalSocket socket;
        socket.connectToServer(path());
        ASSERT_TRUE(socket.waitForConnected(10000));
        socket.write(bytes);
        ASSERT_TRUE(socket.waitForBytesWritten(10000));
        if (closeAfterSending) {
            socket.disconnectFromServer();
            // Runs the pending events once. The caller still has to wait for the signal, because
            // the channel may not have read the message yet.
            QTest::qWait(0);
        } else {
            // The channel may have closed the connection already, and then no further signal
            // comes. The spy is therefore set up first and the state checked before waiting.
            QSignalSpy closed(&socket, &QLocalSocket::disconnected);
            ASSERT_TRUE(socket.state() == QLocalSocket::UnconnectedState || closed.wait(10000));
        }
    }
};

// Runs through the messages a peer can send, then through the two forms of handing over. A message
// ends at its line feed or at the end of the connection, blanks around it are ignored, and the
// name has to match in case.
TEST_F(QuickActionsTest, MessagesAreTheTypeNamesAndNothingElse)
{
    QuickActionChannel channel;
    ASSERT_TRUE(channel.listen(path()));
    // Read and write for the owner and nothing else, so other users of the machine cannot connect.
    EXPECT_EQ(std::filesystem::status(channel.listeningPath().toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    QSignalSpy received(&channel, &QuickActionChannel::received);

    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<QuickAction> expected;
    };
    // Blanks are trimmed, yet 1100 of them before a valid name are refused, because the length
    // limit applies to what arrives and not to what is left after trimming. The endless line has
    // no line feed and has to be dropped at the limit, not collected until one comes.
    const Case cases[] = {
        {"a type and a line feed", "NewM3UAction\n", QuickAction::newM3U},
        {"surrounding blanks", "  NewSTBAction \r\n", QuickAction::newSTB},
        {"an unknown type", "DeleteEverything\n", std::nullopt},
        {"a type in another case", "newxtcaction\n", std::nullopt},
        {"a type after 1 KB", QByteArray(1100, ' ') + "NewXTCAction\n", std::nullopt},
        {"an endless line", QByteArray(64 * 1024, 'N'), std::nullopt},
    };
    for (const Case& c : cases) {
        // The spy collects signals over all the rows, so the count has to start from zero for
        // each.
        received.clear();
        send(c.bytes, false);
        // No wait is needed: send() has returned only after the channel closed the connection, and
        // by then it has accepted or dropped the message.
        if (c.expected) {
            ASSERT_EQ(received.size(), 1) << c.what;
            EXPECT_EQ(received[0][0].value<QuickAction>(), *c.expected) << c.what;
        } else {
            EXPECT_EQ(received.size(), 0) << c.what;
        }
    }

    // Without a line feed the message ends with the connection.
    received.clear();
    send("NewXTCAction", true);
    // The signal may have come while send() ran the event loop. wait() sees only later ones, so
    // the count is checked first; the same holds for the waits below.
    ASSERT_TRUE(received.size() == 1 || received.wait(10000));
    EXPECT_EQ(received[0][0].value<QuickAction>(), QuickAction::newXTC);

    // What a second `mirelo --action=…` does.
    received.clear();
    // A true result says that the message was handed over, not that the channel has read it, which
    // happens in the wait that follows.
    EXPECT_TRUE(QuickActionChannel::handOver(QuickAction::newSTB, path()));
    ASSERT_TRUE(received.size() == 1 || received.wait(10000));
    EXPECT_EQ(received[0][0].value<QuickAction>(), QuickAction::newSTB);

    // What a second plain `mirelo` does: the running window comes to the front, no form opens.
    QSignalSpy activations(&channel, &QuickActionChannel::activationRequested);
    received.clear();
    EXPECT_TRUE(QuickActionChannel::handOver(std::nullopt, path()));
    ASSERT_TRUE(activations.size() == 1 || activations.wait(10000));
    // The request to come forward has its own signal, so a plain start cannot be taken for an
    // action.
    EXPECT_EQ(received.size(), 0);
}

// Two peers connect. One completes its message a millisecond before the deadline and is heard; the
// other sends half a message and is closed when the deadline passes. Time moves only through the
// scheduler, while the sockets are real and still need the event loop.
TEST_F(QuickActionsTest, APeerThatHoldsItsMessageBackIsClosedAfterTwoSeconds)
{
    testsupport::ScopedTestScheduler scheduler;
    QuickActionChannel channel;
    ASSERT_TRUE(channel.listen(path()));
    QSignalSpy received(&channel, &QuickActionChannel::received);

    QLocalSocket slow;
    slow.connectToServer(path());
    ASSERT_TRUE(slow.waitForConnected(10000));
    QLocalSocket silent;
    silent.connectToServer(path());
    ASSERT_TRUE(silent.waitForConnected(10000));
    silent.write("NewM3U"); // the start of a message, never ended
    ASSERT_TRUE(silent.waitForBytesWritten(10000));
    // A client can count as connected before the channel has accepted it. Each accepted peer has
    // one pending deadline, so two of them show that both clocks have started; advancing earlier
    // would miss a deadline that is not set yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler->pendingCount() == 2; }, 10000)) << "both accepted";

    // With a deadline of two seconds this stops at 1999 ms, the last moment at which a message is
    // still taken.
    scheduler->advance(QuickActionChannel::messageDeadline - std::chrono::milliseconds(1));
    slow.write("NewXTCAction\n");
    ASSERT_TRUE(received.wait(10000)) << "a message within the deadline is taken";
    EXPECT_EQ(received[0][0].value<QuickAction>(), QuickAction::newXTC);

    QSignalSpy closed(&silent, &QLocalSocket::disconnected);
    // Reaches the deadline itself, which closes the peer that is still silent.
    scheduler->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(silent.state() == QLocalSocket::UnconnectedState || closed.wait(10000));
    EXPECT_EQ(received.size(), 1) << "what came before the deadline is dropped with the peer";
}

// Something at the path does not prove that an application is running. An entry nobody answers on
// is replaced, whereas a second channel must give up when a live one answers.
TEST_F(QuickActionsTest, ASocketLeftBehindIsReplacedALiveOneIsKept)
{
    EXPECT_FALSE(QuickActionChannel::handOver(QuickAction::newM3U, path())) << "nobody listens";
    {
        // An ordinary file takes the place of a socket whose owner is gone. It is closed at the
        // end of the block but stays on disk.
        QFile leftBehind(path());
        ASSERT_TRUE(leftBehind.open(QIODevice::WriteOnly));
    }
    QuickActionChannel first;
    ASSERT_TRUE(first.listen(path()));
    QuickActionChannel second;
    EXPECT_FALSE(second.listen(path()));
    QSignalSpy received(&first, &QuickActionChannel::received);
    // Handing over after the failed attempt shows that the second channel did not take away or
    // replace the first one's socket.
    EXPECT_TRUE(QuickActionChannel::handOver(QuickAction::newM3U, path()));
    ASSERT_TRUE(received.size() == 1 || received.wait(10000));
}

class QuickActionWindowTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        window = std::make_unique<shell::MainWindow>(services);
        window->setActivationHandler([] {});
        window->show();
    }
    // Gives the title of the form's first page, or an empty string when nothing is presented or
    // what is presented is no navigation stack. The tests therefore compare with "" to say that no
    // form is open.
    QString presentedForm() const
    {
        auto* presented = qobject_cast<ui::NavigationController*>(window->navigation()->presentedViewController());
        if (!presented || presented->viewControllers().isEmpty())
            return {};
        return presented->viewControllers().first()->title();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // window goes before the services it uses, and both go while the test scheduler is still in
    // place.
    testsupport::ScopedTestScheduler scheduler;
    // Without animations a form is there as soon as its timer fires, which the checks one
    // millisecond apart rely on.
    ui::AnimationsDisabled still;
    shell::AppServices services{shell::AppServices::Instances::owned};
    std::unique_ptr<shell::MainWindow> window;
};

// The 200 ms run from the first activation and not from the moment the action is set, so five
// seconds beforehand change nothing. At 199 ms there is still no form, and one more millisecond
// opens it.
TEST_F(QuickActionWindowTest, ALaunchActionOpensItsForm200msAfterTheFirstActivationOnce)
{
    window->setLaunchQuickAction(QuickAction::newXTC);
    scheduler->advance(std::chrono::seconds(5));
    EXPECT_EQ(presentedForm(), "") << "not before the application turns active";
    window->applicationBecameActive();
    scheduler->advance(std::chrono::milliseconds(199));
    EXPECT_EQ(presentedForm(), "");
    scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(presentedForm(), "New Xtream Codes");

    window->navigation()->dismiss(false);
    // The dismissal is completed in the event loop, so the form is waited for to be gone before
    // the next step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return presentedForm().isEmpty(); }, 10000));
    // Leaving and returning makes a second activation, which finds the launch action already used
    // up.
    window->applicationResignedActive();
    window->applicationBecameActive();
    scheduler->advance(std::chrono::seconds(5));
    EXPECT_EQ(presentedForm(), "") << "performed once";
}

TEST_F(QuickActionWindowTest, AHandedOverActionOpensItsForm200msAfterItArrives)
{
    const struct {
        QuickAction action;
        const char* form;
    } cases[] = {{QuickAction::newM3U, "New Playlist"}, {QuickAction::newSTB, "New Stalker Portal"}};
    // Both actions go to the same window, so each form has to be closed before the next action;
    // otherwise the second would meet an open form and follow the rules for replacing it.
    for (const auto& c : cases) {
        window->performQuickAction(c.action);
        scheduler->advance(std::chrono::milliseconds(199));
        EXPECT_EQ(presentedForm(), "");
        scheduler->advance(std::chrono::milliseconds(1));
        EXPECT_EQ(presentedForm(), c.form);
        window->navigation()->dismiss(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return presentedForm().isEmpty(); }, 10000));
    }
}

// Three actions arrive one after another. The second finds an untouched form and takes its place;
// the third finds a form with text in it and has to wait, so that what the user typed is not lost.
TEST_F(QuickActionWindowTest, AnActionForAnOpenFormReplacesItWhenUntouchedElseOpensWhenItCloses)
{
    window->performQuickAction(QuickAction::newM3U);
    scheduler->advance(std::chrono::milliseconds(200));
    ASSERT_EQ(presentedForm(), "New Playlist");

    // Nothing typed: the form gives way to the later one.
    window->performQuickAction(QuickAction::newXTC);
    scheduler->advance(std::chrono::milliseconds(200));
    // Replacing takes several steps, some in the event loop and some on the scheduler. Time is
    // advanced again at each poll, because a single step could pass before the next timer has been
    // set.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        scheduler->advance(std::chrono::milliseconds(200));
        return presentedForm() == "New Xtream Codes";
    }, 10000));

    // Something typed: the form stays, and the later one waits until it is cancelled.
    auto* stack = qobject_cast<ui::NavigationController*>(window->navigation()->presentedViewController());
    auto* xtream = qobject_cast<NewXtreamView*>(stack->viewControllers().first());
    ASSERT_NE(xtream, nullptr);
    // Text in one field is enough for the form to count as touched.
    xtream->usernameField()->setText("someone");
    window->performQuickAction(QuickAction::newSTB);
    // Far longer than the 200 ms delay, so the action is held back by the open form and not by its
    // timer.
    scheduler->advance(std::chrono::seconds(5));
    EXPECT_EQ(presentedForm(), "New Xtream Codes");
    // Closing the form releases the waiting action, which opens without being asked for again.
    xtream->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        scheduler->advance(std::chrono::milliseconds(200));
        return presentedForm() == "New Stalker Portal";
    }, 10000));
}

// The window comes back at once, before the scheduler moves, and only the form waits for its 200
// ms. It is maximised first because restoring it in the plain way would make it visible but lose
// that state.
TEST_F(QuickActionWindowTest, AnActionRestoresAMinimisedOrHiddenWindow)
{
    const struct {
        const char* what;
        std::function<void(QWidget&)> put;
    } cases[] = {
        {"minimised", [](QWidget& w) { w.showMinimized(); }},
        {"hidden", [](QWidget& w) { w.hide(); }},
    };
    for (const auto& c : cases) {
        window->showMaximized();
        c.put(*window);
        window->performQuickAction(QuickAction::newSTB);
        EXPECT_TRUE(window->isVisible()) << c.what;
        EXPECT_FALSE(window->isMinimized()) << c.what;
        EXPECT_TRUE(window->isMaximized()) << c.what << ": comes back as it was";
        scheduler->advance(std::chrono::milliseconds(200));
        EXPECT_EQ(presentedForm(), "New Stalker Portal") << c.what;
        window->navigation()->dismiss(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return presentedForm().isEmpty(); }, 10000));
    }
}

} // namespace
