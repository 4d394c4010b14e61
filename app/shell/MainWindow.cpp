#include "app/shell/MainWindow.h"

#include <QLabel>

namespace shell {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Mirelo"));
    resize(1100, 720);
    auto* placeholder = new QLabel(tr("Mirelo"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

} // namespace shell
