#pragma once

#include <QPixmap>

#include <functional>

class QPainter;
class QWidget;

namespace ui {

// Paints `widget` from `cache`, drawing the cache first with `draw` when it is empty or no longer
// matches the widget's size at its pixel density. Views whose drawing is costly (shadows, clipped
// pictures, laid-out text) but rarely changes keep it this way, and empty the cache when what they
// show changes, so a scroll or an animation only copies pixels.
void paintThroughCache(QWidget& widget, QPixmap& cache, const std::function<void(QPainter&)>& draw);

} // namespace ui
