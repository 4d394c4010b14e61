#pragma once

#include <QMainWindow>

namespace shell {

// The application's one window. It hosts the navigation stack of the list of sources.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace shell
