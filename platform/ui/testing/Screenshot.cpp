#include "platform/ui/testing/Screenshot.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/Window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace ui {

namespace {
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

QImage Screenshot::render(ViewController* controller, QSize size, qreal devicePixelRatio)
{
    Window window(controller);
    window.resize(size);
    window.show();
    QImage image = grab(&window, devicePixelRatio);
    window.hide();
    return image; // the controller goes with the window
}

QImage Screenshot::grab(QWidget* widget, qreal devicePixelRatio)
{
    settle();
    QWidget* target = widget->window();
    QImage image(target->size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(target->palette().color(QPalette::Window));
    target->render(&image);
    return image;
}

bool Screenshot::save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, "PNG");
}

} // namespace ui
