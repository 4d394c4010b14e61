#pragma once

#include <QElapsedTimer>
#include <QEasingCurve>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <random>

// A small animated equaliser: bars that bounce at random heights and speeds while audio plays,
// settle to dots when paused and fade out when stopped.
class MusicIndicator : public QWidget {
    Q_OBJECT
public:
    enum class AudioState { stop, play, pause };
    enum class Style { legacy, modern };

    // The parameters of one bar.
    struct AnimationValue {
        int id = 0;
        qreal maxValue = 1;       // peak height as a fraction of the height
        QEasingCurve curve;       // one of ease-in, ease-out, ease-in-out, linear
        int periodMs = 350;       // one rise (the default 0.35 s, sped up or slowed down)
    };

    MusicIndicator(std::function<AudioState()> state, int count, Style style, QWidget* parent = nullptr);
    ~MusicIndicator() override;

    static constexpr int spacing = 2;
    static constexpr int defaultDurationMs = 350;
    // Each bar's width in a row `width` wide.
    static qreal barWidth(qreal width, int count) { return count > 0 ? (width - (count - 1) * spacing) / count : 0; }
    // A bar never shorter than it is wide, growing up from the bottom edge.
    static QRectF barRect(const QRectF& slot, qreal fraction);
    static QList<AnimationValue> makeValues(int count, std::mt19937& random);

    const QList<AnimationValue>& values() const { return values_; }
    qreal rowOpacity() const { return opacity_; }
    // The state changed: the bars follow within half a second at most.
    void stateChanged();
    QSize sizeHint() const override { return QSize(18, 18); }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    qreal heightOf(int bar, qint64 nowMs) const;

    std::function<AudioState()> state_;
    Style style_;
    QList<AnimationValue> values_;
    QTimer throttle_;
    QElapsedTimer clock_;
    AudioState shown_ = AudioState::stop;
    qint64 settleStartMs_ = 0;
    QList<qreal> settleFrom_;
    qreal opacity_ = 0;
};
