// The `mirelo` executable as a shell starts it: what it says and returns for a wrong action or
// without a display, and a second start handing over to the application already running. Each
// run has a home and a runtime folder of its own, so parallel tests never find each other.
#include "app/shell/QuickActionChannel.h"

#include "tests/support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CommandLineTest : public testsupport::TempHomeTest {
protected:
    // Starts from the system's environment and takes both display variables out, so a run behaves
    // the same on a desktop and on a build machine. The offscreen platform then serves as the
    // display when one is wanted. An inherited QT_QPA_PLATFORM has to go too, or the case without
    // a display could still open a window.
    QProcessEnvironment environment(bool withDisplay) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        if (withDisplay)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        else
            env.remove("QT_QPA_PLATFORM");
        return env;
    }
    // An exit code of -1 stands for a run that crashed or did not end in time; the process cannot
    // be mistaken for a success or an ordinary failure.
    struct Run {
        int exitCode = -1;
        QString errors;
    };
    // Starts the program, waits up to thirty seconds for its end and returns its exit code and
    // error output.
    Run run(const QStringList& arguments, bool withDisplay) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(withDisplay));
        process.start(QStringLiteral(MIRELO_EXECUTABLE), arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            // Waits for the killed process to be gone before the QProcess that owns it is
            // destroyed.
            process.waitForFinished();
            return {};
        }
        // The exit code means something only after a normal exit, so a crash is reported as -1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir runtime;
};

// A wrong action returns 2 and a missing display 1. The one line of output is checked for its
// text, for exactly one line feed and for its length: 2000 typed characters must not come back in
// full, as the message has to stay under 200.
TEST_F(CommandLineTest, AWrongActionOrNoDisplayEndsWithOneLineAndAFailure)
{
    const struct {
        const char* what;
        QStringList arguments;
        bool withDisplay;
        int exitCode;
        const char* says;
    } cases[] = {
        {"an unknown action", {"--action=Unknown"}, true, 2, "--action takes NewM3UAction, NewXTCAction or NewSTBAction, not \"Unknown\""},
        {"an action over 1 KB", {"--action=" + QString(2000, u'N')}, true, 2, "--action takes NewM3UAction"},
        {"no display", {}, false, 1, "no display to open the window on"},
        {"an action and no display", {"--action=NewXTCAction"}, false, 1, "no display to open the window on"},
    };
    for (const auto& c : cases) {
        const Run result = run(c.arguments, c.withDisplay);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(QLatin1String(c.says))) << c.what << ": " << result.errors.toStdString();
        EXPECT_EQ(result.errors.count(u'\n'), 1) << c.what << ": " << result.errors.toStdString();
        EXPECT_LT(result.errors.size(), 200) << c.what;
    }
}

TEST_F(CommandLineTest, ASecondStartHandsOverToTheRunningApplicationAndEnds)
{
    QProcess first;
    first.setProcessEnvironment(environment(true));
    first.start(QStringLiteral(MIRELO_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // A started process is not yet listening. The socket's file in the runtime folder shows that
    // it is, and a second start before that would become a first one.
    const QString socket = QDir(runtime.path()).filePath(QStringLiteral("mirelo-quick-actions"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 30000)) << "the first one listens";

    // A plain start and one with an action both end with 0, and the first process has to survive
    // each of them.
    for (const QStringList& arguments : {QStringList{}, QStringList{"--action=NewXTCAction"}}) {
        const Run second = run(arguments, true);
        EXPECT_EQ(second.exitCode, 0) << arguments.join(' ').toStdString() << ": " << second.errors.toStdString();
        EXPECT_EQ(first.state(), QProcess::Running) << arguments.join(' ').toStdString();
    }

    // Asks the program to quit instead of killing it, so the wait also checks that it ends on
    // request.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
}

} // namespace
