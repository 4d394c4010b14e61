#pragma once

#include "platform/ui/theme/Animation.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QParallelAnimationGroup;

namespace ui {

// Several property changes run together over one duration and curve, with completions that run
// once when they end. Built first, started later (or never), so a transition can hand it out
// before it runs. With animations off, starting it sets every end value and completes at once.
class PropertyAnimator : public QObject {
    Q_OBJECT
public:
    struct Change {
        QPointer<QObject> target;
        QByteArray property;
        QVariant end;
    };

    PropertyAnimator(int durationMs, Animation::Curve curve, QObject* parent = nullptr);

    int durationMs() const { return durationMs_; }
    Animation::Curve curve() const { return curve_; }
    const QList<Change>& changes() const { return changes_; }

    void addAnimation(QObject* target, const QByteArray& property, const QVariant& end);
    // Told whether the animation ran to its end (false when stopped early).
    void addCompletion(std::function<void(bool finished)> completion);

    void startAnimation();
    // Stops where it is; the completions are told it did not finish.
    void stopAnimation();
    bool isRunning() const { return running_; }

private:
    void complete(bool finished);

    int durationMs_;
    Animation::Curve curve_;
    QList<Change> changes_;
    QList<std::function<void(bool)>> completions_;
    QParallelAnimationGroup* group_ = nullptr;
    bool running_ = false;
    bool completed_ = false;
};

} // namespace ui
