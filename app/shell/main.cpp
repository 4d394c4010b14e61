#include "app/shell/AppServices.h"
#include "app/shell/AppStartup.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QuickActionChannel.h"
#include "app/shell/settings/WindowAppearance.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/theme/Theme.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <clocale>

int main(int argc, char* argv[])
{
    QString actionType;
    {
        // The options are read before any display is opened: --help and --version print and exit,
        // also where there is no display; so does a quick action that the running application took.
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
        actionType = options.value(action);
        if (!actionType.isEmpty() && shell::QuickActionChannel::handOver(actionType))
            return 0;
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirelo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirelo"));
    QApplication::setOrganizationName(QStringLiteral("mirelo"));
    QApplication::setApplicationVersion(QStringLiteral(MIRELO_VERSION));
    // The media engine parses numbers with the C library and refuses to start otherwise.
    std::setlocale(LC_NUMERIC, "C");

    shell::applyStoredAppearance();
    ui::KitAlertPresenter::install();

    // The one place that builds the long-lived services; every screen gets them from the window.
    shell::AppServices services(shell::AppServices::Instances::shared);
    shell::startUp(services);
    shell::MainWindow window(services);
    window.setLaunchQuickAction(shell::quickAction(actionType));
    // Quick actions chosen while this application runs arrive here.
    shell::QuickActionChannel quickActions;
    QObject::connect(&quickActions, &shell::QuickActionChannel::received, &window, &shell::MainWindow::performQuickAction);
    quickActions.listen();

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
