#pragma once

class QPainter;
class QRectF;
class QWidget;

// What the channel bar and the film bar draw and mask alike: the bar's label (channel or film)
// beside its artwork, and the position slider under it.
namespace PlayerBarParts {

// The artwork's backdrop: a light translucent disc with a faint ring and a soft shadow.
void paintArtworkDisc(QPainter& painter, const QRectF& disc);

// Lets clicks through the bar everywhere but over the shown label and slider, so the video under
// the rest of the bar still takes them. `label` may be none.
void maskToShownParts(QWidget& bar, const QWidget& labelRow, const QWidget* label, const QWidget& slider);

} // namespace PlayerBarParts
