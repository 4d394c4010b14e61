#include "app/ui/MusicIndicator.h"

#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/theme/Animation.h"

#include <QHash>
#include <QPainter>

#include <cmath>

namespace {
// 25 frames a second: on average a bar moves about a pixel a frame, and a list of rows with bars
// repaints each of them every frame.
constexpr int frameMs = 40;
constexpr int settleMs = 300;
constexpr int throttleMs = 500;

// One frame timer for every running indicator: a list of twenty rows wakes once per frame.
class FrameClock : public QObject {
public:
    static FrameClock& shared()
    {
        static FrameClock* clock = new FrameClock;
        return *clock;
    }
    void add(MusicIndicator* indicator, std::function<void()> tick)
    {
        subscribers_.insert(indicator, std::move(tick));
        if (!timer_.isActive())
            timer_.start();
    }
    void remove(MusicIndicator* indicator)
    {
        subscribers_.remove(indicator);
        if (subscribers_.isEmpty())
            timer_.stop();
    }
    bool contains(MusicIndicator* indicator) const { return subscribers_.contains(indicator); }

private:
    FrameClock()
    {
        timer_.setInterval(frameMs);
        timer_.setTimerType(Qt::CoarseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const auto ticks = subscribers_.values();
            for (const auto& tick : ticks)
                tick();
        });
    }
    QTimer timer_;
    QHash<MusicIndicator*, std::function<void()>> subscribers_;
};
} // namespace

MusicIndicator::~MusicIndicator() { FrameClock::shared().remove(this); }

bool MusicIndicator::isAnimating() const { return FrameClock::shared().contains(const_cast<MusicIndicator*>(this)); }

MusicIndicator::MusicIndicator(std::function<AudioState()> state, int count, Style style, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), style_(style)
{
    std::random_device device;
    std::mt19937 random(device());
    values_ = makeValues(std::max(0, count), random);
    settleFrom_ = QList<qreal>(values_.size(), 0.0);
    throttle_.setSingleShot(true);
    throttle_.setInterval(throttleMs);
    connect(&throttle_, &QTimer::timeout, this, [this] {
        const AudioState now = state_ ? state_() : AudioState::stop;
        if (now != shown_) {
            for (int i = 0; i < values_.size(); ++i)
                settleFrom_[i] = heightOf(i, clock_.isValid() ? clock_.elapsed() : 0);
            shown_ = now;
            settleStartMs_ = clock_.isValid() ? clock_.elapsed() : 0;
        }
        opacity_ = shown_ == AudioState::stop ? 0.0 : 1.0;
        if (isVisible() && (shown_ == AudioState::play || opacity_ > 0))
            FrameClock::shared().add(this, [this] { tick(); });
        update();
    });
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QList<MusicIndicator::AnimationValue> MusicIndicator::makeValues(int count, std::mt19937& random)
{
    const QList<QEasingCurve::Type> curves{QEasingCurve::InCubic, QEasingCurve::OutCubic, QEasingCurve::InOutCubic,
                                           QEasingCurve::Linear};
    std::uniform_int_distribution<int> pick(0, int(curves.size()) - 1);
    std::uniform_real_distribution<qreal> peak(0.7, 1.0);
    std::uniform_real_distribution<qreal> speed(0.6, 1.2);
    QList<AnimationValue> values;
    for (int i = 0; i < count; ++i) {
        AnimationValue v;
        v.id = i;
        v.curve = QEasingCurve(curves.at(pick(random)));
        v.maxValue = peak(random);
        v.periodMs = int(std::lround(defaultDurationMs / speed(random)));
        values.append(v);
    }
    return values;
}

QRectF MusicIndicator::barRect(const QRectF& slot, qreal fraction)
{
    const qreal h = std::max(slot.width(), slot.height() * fraction);
    return QRectF(slot.left(), slot.bottom() - h, slot.width(), h);
}

void MusicIndicator::stateChanged()
{
    if (!throttle_.isActive())
        throttle_.start();
}

void MusicIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    opacity_ = 0; // a new row starts invisible, then fades in unless stopped
    clock_.start();
    throttle_.start(0);
}

void MusicIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    FrameClock::shared().remove(this);
    throttle_.stop();
}

qreal MusicIndicator::heightOf(int bar, qint64 nowMs) const
{
    const AnimationValue& v = values_.at(bar);
    if (shown_ == AudioState::play && ui::Animation::enabled()) {
        // Up and back down, forever: each period rises on the bar's curve, the next falls on it.
        const qint64 t = nowMs - settleStartMs_;
        const qint64 phase = t / v.periodMs;
        const qreal progress = qreal(t % v.periodMs) / v.periodMs;
        const qreal eased = v.curve.valueForProgress(phase % 2 == 0 ? progress : 1 - progress);
        const qreal from = phase == 0 ? settleFrom_.value(bar) : 0.0;
        return from + (v.maxValue - from) * eased;
    }
    if (shown_ == AudioState::play)
        return v.maxValue;
    const qreal progress = std::clamp<qreal>(qreal(nowMs - settleStartMs_) / settleMs, 0, 1);
    if (!ui::Animation::enabled() || progress >= 1)
        return 0;
    return settleFrom_.value(bar) * (1 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress));
}

void MusicIndicator::tick()
{
    const qint64 now = clock_.elapsed();
    if (shown_ != AudioState::play && now - settleStartMs_ > settleMs)
        FrameClock::shared().remove(this);
    update();
}

void MusicIndicator::paintEvent(QPaintEvent*)
{
    if (values_.isEmpty() || opacity_ <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    const qreal w = barWidth(width(), int(values_.size()));
    const qint64 now = clock_.isValid() ? clock_.elapsed() : 0;
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < values_.size(); ++i) {
        const QRectF slot(i * (w + spacing), 0, w, height());
        const QRectF bar = barRect(slot, heightOf(i, now));
        // Square bars are plain rectangles, filled without building a path: a row of them
        // repaints every frame.
        if (style_ == Style::modern)
            p.fillPath(ui::Shapes::continuousRoundedRect(bar, w / 2), ink);
        else
            p.fillRect(bar, ink);
    }
}
