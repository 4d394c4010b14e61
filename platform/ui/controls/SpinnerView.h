#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace ui {

// The spoked activity spinner: `count` rounded spokes on a ring, a bright spoke circling
// clockwise with a fading trail. Sized by its widget; spokes follow the height and sit on an
// ellipse when the widget is not square. Runs only while shown.
class SpinnerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultCount = 12;
    static constexpr qreal speed = 1.5; // seconds; one turn takes half of it

    struct Spoke {
        qreal angle;     // radians, 0 points right, clockwise
        qreal length;    // H / 5
        qreal thickness; // H / 10
        QPointF centre;  // offset from the centre of the widget
    };

    explicit SpinnerView(QWidget* parent = nullptr, int count = defaultCount);

    int count() const { return count_; }
    // Nothing: the secondary label colour in light appearance, light grey in dark.
    void setColor(std::optional<QColor> color) { color_ = std::move(color); update(); }
    QColor effectiveColor() const;

    // The geometry and opacity at a moment, as drawn.
    static Spoke spoke(int index, int count, QSizeF size);
    static qreal opacity(int index, int count, qreal seconds);
    qreal elapsedSeconds() const;
    // Pins the animation clock (screenshots and tests); absent follows real time again.
    void setFrozenTime(std::optional<qreal> seconds) { frozen_ = std::move(seconds); update(); }

    // The activity indicator form: hidden while stopped when asked to.
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    void setHidesWhenStopped(bool hides) { hidesWhenStopped_ = hides; if (!animating_ && hides) hide(); }

    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int count_;
    std::optional<QColor> color_;
    std::optional<qreal> frozen_;
    bool animating_ = true;
    bool hidesWhenStopped_ = false;
    QElapsedTimer clock_;
    QTimer ticker_;
};

} // namespace ui
