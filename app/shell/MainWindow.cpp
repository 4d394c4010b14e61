#include "app/shell/MainWindow.h"

#include "app/shell/AppServices.h"

#include <QLabel>

namespace shell {

MainWindow::MainWindow(AppServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services)
{
    setWindowTitle(QStringLiteral("Mirelo"));
    resize(1100, 720);
    auto* placeholder = new QLabel(tr("Mirelo"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

} // namespace shell
