#include "app/shell/AppServices.h"
#include "app/shell/AppStartup.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QuickActionChannel.h"
#include "app/shell/settings/WindowAppearance.h"
#include "Orvane/nowplaying/MprisService.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/theme/Theme.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <optional>

namespace {

// Qt aborts when it cannot open its display; say instead what is missing. A platform that needs
// none (QT_QPA_PLATFORM=offscreen) goes ahead.
bool displayMissing()
{
    const QStringList platforms = qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts);
    const bool needsDisplay = std::all_of(platforms.begin(), platforms.end(), [](const QString& platform) {
        return platform.startsWith(QStringLiteral("xcb")) || platform.startsWith(QStringLiteral("wayland"));
    });
    return needsDisplay && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void printError(const QString& line)
{
    std::fputs(qPrintable(QStringLiteral("mirelo: %1\n").arg(line)), stderr);
}

} // namespace

int main(int argc, char* argv[])
{
    std::optional<shell::QuickAction> launchAction;
    {
        // The options are read before any display is opened: --help and --version print and exit,
        // also where there is no display; so does a start that the running application took over.
        QCoreApplication probe(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("mirelo"));
        QCoreApplication::setApplicationVersion(QStringLiteral(MIRELO_VERSION));
        QCommandLineParser options;
        options.setApplicationDescription(QStringLiteral("Mirelo plays live channels, films and series from your playlists and portals."));
        options.addHelpOption();
        options.addVersionOption();
        const QCommandLineOption action(QStringLiteral("action"),
                                        QStringLiteral("Opens a form that adds a source: NewM3UAction, NewXTCAction or NewSTBAction."),
                                        QStringLiteral("type"));
        options.addOption(action);
        options.process(probe);
        if (options.isSet(action)) {
            const QString type = options.value(action);
            launchAction = shell::quickAction(type);
            if (!launchAction) {
                const QString shown = type.size() > 40 ? type.left(40) + QStringLiteral("…") : type;
                printError(QStringLiteral("--action takes NewM3UAction, NewXTCAction or NewSTBAction, not \"%1\".").arg(shown));
                return 2;
            }
        }
        // One application at a time: a second start hands its action (or only itself) over to
        // the window already open, which comes to the front.
        if (shell::QuickActionChannel::handOver(launchAction))
            return 0;
        if (displayMissing()) {
            printError(QStringLiteral("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set): "
                                      "start it from a graphical session."));
            return 1;
        }
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirelo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirelo"));
    QApplication::setOrganizationName(QStringLiteral("mirelo"));
    QApplication::setApplicationVersion(QStringLiteral(MIRELO_VERSION));
    // Listening before the services are built keeps the time in which two starts both become the
    // application short; the one that finds the other listening hands over after all.
    shell::QuickActionChannel quickActions;
    if (!quickActions.listen() && shell::QuickActionChannel::handOver(launchAction))
        return 0;
    // The media engine parses numbers with the C library and refuses to start otherwise.
    std::setlocale(LC_NUMERIC, "C");

    shell::applyStoredAppearance();
    ui::KitAlertPresenter::install();

    // The one place that builds the long-lived services; every screen gets them from the window.
    shell::AppServices services(shell::AppServices::Instances::shared);
    shell::startUp(services);
    shell::MainWindow window(services);
    window.setLaunchQuickAction(launchAction);
    // Quick actions chosen and starts made while this application runs arrive here.
    QObject::connect(&quickActions, &shell::QuickActionChannel::received, &window, &shell::MainWindow::performQuickAction);
    QObject::connect(&quickActions, &shell::QuickActionChannel::activationRequested, &window, &shell::MainWindow::bringToFront);
    // The desktop's media controls ask for it too, as a media widget opens its player.
    QObject::connect(&services.mediaControls(), &orvane::MprisService::raiseRequested, &window, &shell::MainWindow::bringToFront);
    // Quitting closes no window, so the window's geometry is kept here as well as when it closes.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &shell::MainWindow::saveWindowGeometry);

    // Ctrl+Q quits from every window of the application.
    QAction quit;
    quit.setShortcut(QKeySequence::Quit);
    quit.setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(&quit, &QAction::triggered, &app, &QApplication::quit);
    window.addAction(&quit);
    window.show();

    // MIRELO_QUIT_AFTER_MS lets scripts start the window and check it closes cleanly.
    const int quitAfter = qEnvironmentVariableIntValue("MIRELO_QUIT_AFTER_MS");
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter, &app, &QApplication::quit);
    return app.exec();
}
