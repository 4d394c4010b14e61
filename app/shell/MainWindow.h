#pragma once

#include <QMainWindow>

namespace shell {

class AppServices;

// The application's one window. It hosts the navigation stack of the list of sources, and hands
// the services it is given to the screens it makes.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& services_;
};

} // namespace shell
