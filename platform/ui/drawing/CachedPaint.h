#pragma once

#include <QPixmap>

#include <functional>

class QPainter;
class QWidget;

namespace ui {

// A view's costly drawing (shadows, clipped pictures, laid-out text) kept as a picture: the view
// paints through it, and the picture is drawn again only after invalidate() or when the view's
// size at its pixel density changes, so a scroll or an animation only copies pixels. A redraw at
// the same size reuses the picture's memory: a reused cell that shows another channel allocates
// nothing.
class CachedPaint {
public:
    // What the view shows changed: the next paint draws it again.
    void invalidate() { valid_ = false; }
    void paint(QWidget& widget, const std::function<void(QPainter&)>& draw);

private:
    QPixmap picture_;
    bool valid_ = false;
};

} // namespace ui
