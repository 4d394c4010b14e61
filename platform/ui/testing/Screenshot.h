#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace ui {

class ViewController;

// Renders a controller (or any widget) offscreen at a given size into an image, as a person would
// see it in a window of that size, presented controllers included, at the screen's pixel ratio.
struct Screenshot {
    // Puts the controller into a fresh window of `size`, shows it, lets layouts settle and grabs
    // the window. The controller is deleted with that window.
    static QImage render(ViewController* controller, QSize size);
    // Grabs the window of a widget already on screen, as that window shows it, after the event
    // queue settles.
    static QImage grab(QWidget* widget);
    // Writes a PNG, making the folder; false when it could not.
    static bool save(const QImage& image, const QString& path);
};

} // namespace ui
