#pragma once

#include <QMargins>
#include <QRectF>

class QPainter;

// How the kit's small buttons look while pressed.
struct SquishableButtonStyle {
    bool fadeOnPress = false;
    qreal opacity(bool pressed) const { return pressed && fadeOnPress ? 0.75 : 1.0; }
    static qreal scale(bool pressed) { return pressed ? 0.95 : 1.0; }
};

// Small value buttons of information pages: a grey capsule behind the label.
struct CapsuleButtonStyle {
    static QMargins padding() { return QMargins(10, 4, 10, 4); }
    static qreal opacity(bool pressed) { return pressed ? 0.8 : 1.0; }
    static void paintBackground(QPainter& painter, const QRectF& rect);
};

// The "More" button of an overview.
struct OverviewButtonStyle {
    static qreal whiteOpacity(bool pressed) { return pressed ? 0.85 : 0.9; }
};
