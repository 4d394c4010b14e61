#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace ui {

class ViewController;

// Renders a controller (or any widget) offscreen at a given size into an image, as a person would
// see it in a window of that size, presented controllers included.
struct Screenshot {
    // Puts the controller into a fresh window of `size`, shows it, lets layouts settle and grabs
    // the window. The controller is deleted with that window.
    static QImage render(ViewController* controller, QSize size, qreal devicePixelRatio = 1.0);
    // Grabs a widget already on screen (its window included) after the event queue settles.
    static QImage grab(QWidget* widget, qreal devicePixelRatio = 1.0);
    // Writes a PNG, making the folder; false when it could not.
    static bool save(const QImage& image, const QString& path);
};

} // namespace ui
