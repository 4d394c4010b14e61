#include "platform/ui/testing/Screenshot.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/Window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace ui {

namespace {
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

QImage Screenshot::render(ViewController* controller, QSize size)
{
    Window window(controller);
    window.resize(size);
    window.show();
    QImage image = grab(&window);
    window.hide();
    return image; // the controller goes with the window
}

QImage Screenshot::grab(QWidget* widget)
{
    settle();
    QWidget* target = widget->window();
    // QWidget::grab() paints the tree as the window's own repaint does. render() onto a device goes
    // through a shared painter instead, and there a widget under an opacity effect at full opacity
    // is drawn at twice its offset in the window: a scrolled detail page lost its header's text.
    const QPixmap shown = target->grab();
    QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(shown.devicePixelRatio());
    image.fill(target->palette().color(QPalette::Window));
    QPainter(&image).drawPixmap(0, 0, shown);
    return image;
}

bool Screenshot::save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, "PNG");
}

} // namespace ui
