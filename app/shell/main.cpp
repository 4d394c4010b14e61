#include "app/shell/AppServices.h"
#include "app/shell/MainWindow.h"

#include <QApplication>
#include <QTimer>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirelo"));
    QApplication::setOrganizationName(QStringLiteral("mirelo"));
    // The media engine parses numbers with the C library and refuses to start otherwise.
    std::setlocale(LC_NUMERIC, "C");

    // The one place that builds the long-lived services; every screen gets them from the window.
    shell::AppServices services(shell::AppServices::Instances::shared);
    shell::MainWindow window(services);
    window.show();

    // MIRELO_QUIT_AFTER_MS lets scripts start the window and check it closes cleanly.
    const int quitAfter = qEnvironmentVariableIntValue("MIRELO_QUIT_AFTER_MS");
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter, &app, &QApplication::quit);
    return app.exec();
}
