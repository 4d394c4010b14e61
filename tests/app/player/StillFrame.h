#pragma once

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace playertest {

// A still "video" frame (sky, sun, field) standing where the engine's output would lie.
class StillFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(70, 120, 170));
        sky.setColorAt(0.6, QColor(180, 200, 210));
        sky.setColorAt(0.61, QColor(60, 110, 60));
        sky.setColorAt(1, QColor(30, 70, 30));
        painter.fillRect(rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 220, 120));
        painter.drawEllipse(QPointF(width() * 0.78, height() * 0.22), height() * 0.08, height() * 0.08);
    }
};

} // namespace playertest
