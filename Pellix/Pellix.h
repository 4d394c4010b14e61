#pragma once

#include "Pellix/SliderFeedbackGenerator.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace pellix {

// A horizontal, thumbless, pill-shaped slider for scrubbing. The drag is relative: the fill moves
// by the pointer's horizontal travel wherever the press went down, so a click never makes the
// value jump. While dragged the track thickens from 7 to 12 and may change colour; reaching either
// end is felt once. The value is kept as the fill's fraction of the track.
class Pellix : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal trackHeight READ trackHeight WRITE setTrackHeight)
public:
    static constexpr qreal restingTrackHeight = 7.0;
    static constexpr qreal enlargedTrackHeight = 12.0;
    static constexpr int intrinsicHeight = 24;
    static constexpr double initialFraction = 0.5;
    static constexpr double keyStep = 0.01;

    // Called with true when an edit begins and with false, and the value released at, when it ends.
    using EditingChanged = std::function<void(bool editing, float value)>;

    explicit Pellix(QWidget* parent = nullptr);

    // True: every move of a drag signals valueChanged; false: only the end of a drag does.
    bool isContinuous = true;
    // None keeps the slider silent.
    std::shared_ptr<SliderFeedbackGenerator> feedbackGenerator;
    EditingChanged onEditingChanged;

    QColor defaultTrackColor() const { return defaultTrackColor_; }
    void setDefaultTrackColor(const QColor& color);
    QColor defaultProgressColor() const { return defaultProgressColor_; }
    void setDefaultProgressColor(const QColor& color);
    std::optional<QColor> enlargedTrackColor() const { return enlargedTrackColor_; }
    void setEnlargedTrackColor(std::optional<QColor> color);
    std::optional<QColor> enlargedProgressColor() const { return enlargedProgressColor_; }
    void setEnlargedProgressColor(std::optional<QColor> color);
    // The colours drawn now.
    QColor trackColor() const { return trackColor_; }
    QColor progressColor() const { return progressColor_; }

    std::pair<float, float> valueRange() const { return valueRange_; }
    void setValueRange(float lower, float upper);

    float value() const;
    // Clamped into the range; ignored while an edit is under way. With both ends of the range
    // equal the fill is full.
    void setValue(float value);
    double fraction() const { return fraction_; }
    bool isTracking() const { return tracking_; }

    qreal trackHeight() const { return trackHeight_; }
    void setTrackHeight(qreal height);
    // Where the track lies, so other views can line up with it.
    QRectF trackRect() const;
    // The fill, growing from the leading edge.
    QRectF progressRect() const;

    QSize sizeHint() const override { return QSize(160, intrinsicHeight); }
    QSize minimumSizeHint() const override { return QSize(0, intrinsicHeight); }

signals:
    void valueChanged(float value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void beginTracking(qreal x);
    void continueTracking(qreal x);
    void endTracking();
    // Moves the fill, felt on arriving at an end; true when the fraction changed.
    bool moveTo(double fraction);
    void setFraction(double fraction);
    void enlarge(bool enlarged);
    void updateColors();
    int fillPixels(double fraction) const;

    QColor defaultTrackColor_;
    QColor defaultProgressColor_;
    std::optional<QColor> enlargedTrackColor_;
    std::optional<QColor> enlargedProgressColor_;
    QColor trackColor_;
    QColor progressColor_;
    std::pair<float, float> valueRange_{0.0f, 1.0f};
    double fraction_ = initialFraction;
    qreal trackHeight_ = restingTrackHeight;
    qreal targetTrackHeight_ = restingTrackHeight;
    bool tracking_ = false;
    bool changedWhileTracking_ = false;
    qreal lastX_ = 0;
};

} // namespace pellix
