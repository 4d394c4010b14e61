#pragma once

#include <QPixmap>
#include <QPointF>
#include <QTransform>
#include <QVariantAnimation>
#include <QWidget>

// Tilts a picture in 3-D by a constant angle about an axis in its plane that turns once round
// every eight keyframes of `duration` seconds, forever.
class ParallaxEffect : public QWidget {
    Q_OBJECT
public:
    struct AnimationValues {
        QPointF axis{0.7, 0.7};
    };

    ParallaxEffect(qreal degress, qreal duration, QWidget* parent = nullptr);
    void setPixmap(const QPixmap& pixmap);

    static const QList<QPointF>& keyframes();
    // Where the axis is `seconds` into the loop (linear between keyframes).
    static QPointF axisAt(qreal seconds, qreal duration);
    // The rotation of `degress` about (−axis.x, axis.y, 0) through the centre of a `size` rectangle.
    static QTransform tilt(QPointF axis, qreal degress, QSizeF size);
    QPointF axis() const { return axis_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal degress_;
    qreal duration_;
    QPixmap pixmap_;
    QPointF axis_{0.7, 0.7};
    QVariantAnimation loop_;
};
