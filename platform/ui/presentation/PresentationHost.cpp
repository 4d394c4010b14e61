#include "platform/ui/presentation/PresentationHost.h"

#include "platform/ui/core/Window.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace ui {

namespace {
constexpr int presentMs = 300;
constexpr int sheetMaxWidth = 700;
constexpr int sheetTopMargin = 10;
constexpr int alertWidth = 270;
} // namespace

PresentationHost::PresentationHost(Window* window, ViewController* presenting, ViewController* presented)
    : QWidget(window), presenting_(presenting), presented_(presented)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    presented->setParent(this);
    setGeometry(window->rect());
    raise();
}

PresentationHost* PresentationHost::hostOf(const ViewController* presented)
{
    return presented ? qobject_cast<PresentationHost*>(presented->parentWidget()) : nullptr;
}

QRect PresentationHost::frameFor(PresentationStyle style, const QList<SheetDetent>& detents, int selectedDetent, QSize window,
                                 QSize preferred)
{
    switch (style) {
    case PresentationStyle::FullScreen:
        return QRect(QPoint(0, 0), window);
    case PresentationStyle::Sheet: {
        const qreal fraction =
            detents.isEmpty() ? 1.0 : std::clamp<qreal>(detents.value(selectedDetent, detents.first()).fraction, 0.1, 1.0);
        const int w = std::min(window.width(), sheetMaxWidth);
        const int h = qRound((window.height() - sheetTopMargin) * fraction);
        return QRect((window.width() - w) / 2, window.height() - h, w, h);
    }
    case PresentationStyle::Alert: {
        const int w = std::min(alertWidth, window.width() - 40);
        const int h = std::min(preferred.height() > 0 ? preferred.height() : 140, window.height() - 40);
        return QRect((window.width() - w) / 2, (window.height() - h) / 2, w, h);
    }
    }
    return QRect(QPoint(0, 0), window);
}

ViewController* PresentationHost::coveredRoot() const
{
    // What a full-screen presentation hides: the presenter's outermost container.
    ViewController* root = presenting_;
    while (root && root->parentViewController())
        root = root->parentViewController();
    return root;
}

void PresentationHost::present(Window* window, ViewController* presenting, ViewController* presented, bool animated,
                               std::function<void()> completion)
{
    if (presented->parentViewController())
        presented->removeFromParentViewController();
    auto* host = new PresentationHost(window, presenting, presented);
    ViewController::setPresentationLink(presenting, presented);
    const bool fullScreen = presented->modalPresentationStyle() == PresentationStyle::FullScreen;
    ViewController* covered = fullScreen ? host->coveredRoot() : nullptr;
    const bool animate = animated && Animation::enabled();

    host->show();
    host->layoutPresented();
    presented->show();
    presented->beginAppearanceTransition(true, animate);
    if (covered)
        covered->beginAppearanceTransition(false, animate);
    presented->setFocus();

    QPointer<ViewController> coveredGuard(covered);
    QPointer<ViewController> presentedGuard(presented);
    auto finish = [coveredGuard, presentedGuard, completion = std::move(completion)] {
        if (presentedGuard)
            presentedGuard->endAppearanceTransition();
        if (coveredGuard) {
            coveredGuard->endAppearanceTransition();
        }
        if (completion)
            completion();
    };
    if (!animate) {
        finish();
        return;
    }
    const QRect end = presented->geometry();
    QRect start = end;
    if (presented->modalPresentationStyle() == PresentationStyle::Alert)
        start = end.adjusted(end.width() / 10, end.height() / 10, -end.width() / 10, -end.height() / 10);
    else
        start.moveTop(window->height());
    presented->setGeometry(start);
    auto* animation = new QPropertyAnimation(presented, "geometry", host);
    animation->setDuration(presentMs);
    animation->setEasingCurve(Animation::easing(Animation::Curve::EaseOut));
    animation->setStartValue(start);
    animation->setEndValue(end);
    QObject::connect(animation, &QPropertyAnimation::finished, host, std::move(finish));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PresentationHost::dismiss(ViewController* presented, bool animated, std::function<void()> completion)
{
    PresentationHost* host = hostOf(presented);
    if (!host || host->dismissing_) {
        if (completion)
            completion();
        return;
    }
    // Whatever is presented over this one goes first, without animation.
    if (auto* over = presented->presentedViewController())
        dismiss(over, false, {});
    host->dismissing_ = true;
    const bool fullScreen = presented->modalPresentationStyle() == PresentationStyle::FullScreen;
    ViewController* covered = fullScreen ? host->coveredRoot() : nullptr;
    const bool animate = animated && Animation::enabled();
    presented->beginAppearanceTransition(false, animate);
    if (covered)
        covered->beginAppearanceTransition(true, animate);
    QPointer<ViewController> coveredGuard(covered);
    QPointer<ViewController> presentedGuard(presented);
    auto done = [host, coveredGuard, presentedGuard, completion = std::move(completion)]() mutable {
        if (presentedGuard)
            presentedGuard->endAppearanceTransition();
        if (coveredGuard)
            coveredGuard->endAppearanceTransition();
        host->finishDismissal(std::move(completion));
    };
    if (!animate) {
        done();
        return;
    }
    QRect end = presented->geometry();
    end.moveTop(host->height());
    auto* animation = new QPropertyAnimation(presented, "geometry", host);
    animation->setDuration(presentMs);
    animation->setEasingCurve(Animation::easing(Animation::Curve::EaseIn));
    animation->setEndValue(end);
    QObject::connect(animation, &QPropertyAnimation::finished, host, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PresentationHost::finishDismissal(std::function<void()> completion)
{
    if (presented_) {
        ViewController::setPresentationLink(presenting_, nullptr);
        ViewController::setPresentationLink(nullptr, presented_);
    } else if (presenting_) {
        ViewController::setPresentationLink(presenting_, nullptr);
    }
    hide();
    if (presenting_)
        presenting_->window()->activateWindow();
    deleteLater();
    if (completion)
        completion();
}

void PresentationHost::layoutPresented()
{
    if (!presented_)
        return;
    presented_->setGeometry(frameFor(presented_->modalPresentationStyle(), presented_->sheetDetents(),
                                     presented_->selectedDetent(), size(), presented_->sizeHint()));
}

void PresentationHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPresented();
}

void PresentationHost::paintEvent(QPaintEvent*)
{
    if (!presented_ || presented_->modalPresentationStyle() == PresentationStyle::FullScreen)
        return;
    QPainter p(this);
    p.fillRect(rect(), Theme::shared().palette().dimming);
}

void PresentationHost::mousePressEvent(QMouseEvent* event)
{
    // A click on the dimmed backdrop closes a sheet that allows it.
    if (presented_ && presented_->modalPresentationStyle() == PresentationStyle::Sheet && !presented_->isModalInPresentation() &&
        !presented_->geometry().contains(event->position().toPoint()) && !presented_->presentedViewController()) {
        presented_->dismiss(true);
        event->accept();
        return;
    }
    event->accept(); // nothing below a presentation takes clicks
}

void PresentationHost::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && presented_ && presented_->modalPresentationStyle() == PresentationStyle::Sheet &&
        !presented_->isModalInPresentation() && !presented_->presentedViewController()) {
        presented_->dismiss(true);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ui
