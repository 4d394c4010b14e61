#include "platform/ui/presentation/PresentationHost.h"

#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/SearchField.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/presentation/Transitioning.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

namespace {
constexpr int presentMs = 300;
constexpr int sheetMaxWidth = 700;
constexpr int sheetTopMargin = 10;
constexpr int alertWidth = 270;
constexpr int closeControlSize = 28;
constexpr int closeControlInset = 10;
constexpr const char* sheetMaterialProperty = "ui_sheetMaterial";
constexpr const char* ownCloseControlProperty = "ui_providesCloseControl";

// A navigation sheet whose bar carries buttons (its own "Cancel", "Done" or close) needs no other.
bool barHasItems(ViewController* presented)
{
    auto* navigation = qobject_cast<NavigationController*>(presented);
    ViewController* top = navigation ? navigation->topViewController() : nullptr;
    if (!top)
        return false;
    NavigationItem* item = top->navigationItem();
    return !item->leftBarButtonItems().isEmpty() || !item->rightBarButtonItems().isEmpty();
}
} // namespace

PresentationHost::PresentationHost(Window* window, ViewController* presenting, ViewController* presented)
    : QWidget(window), presenting_(presenting), presented_(presented), focusBefore_(window->focusWidget())
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    presented->setParent(this);
    setGeometry(window->rect());
    raise();
    presented->installEventFilter(this);
    qApp->installEventFilter(this);
}

PresentationHost::~PresentationHost() = default;

PresentationHost* PresentationHost::hostOf(const ViewController* presented)
{
    return presented ? qobject_cast<PresentationHost*>(presented->parentWidget()) : nullptr;
}

QRect PresentationHost::frameFor(PresentationStyle style, const QList<SheetDetent>& detents, int selectedDetent, QSize window,
                                 const std::function<int(int)>& contentHeight)
{
    switch (style) {
    case PresentationStyle::FullScreen:
        return QRect(QPoint(0, 0), window);
    case PresentationStyle::Sheet: {
        const int w = std::min(window.width(), sheetMaxWidth);
        const int available = window.height() - sheetTopMargin;
        const qreal fraction = detents.isEmpty() ? 1.0 : detents.value(selectedDetent, detents.first()).fraction;
        int h = 0;
        if (fraction <= 0) {
            const int wanted = contentHeight ? contentHeight(w) : 0;
            h = std::min(wanted > 0 ? wanted : available, available);
        } else {
            h = qRound(available * std::clamp<qreal>(fraction, 0.1, 1.0));
        }
        return QRect((window.width() - w) / 2, window.height() - h, w, h);
    }
    case PresentationStyle::Alert: {
        const int w = std::min(alertWidth, window.width() - 40);
        const int wanted = contentHeight ? contentHeight(w) : 0;
        const int h = std::min(wanted > 0 ? wanted : 140, window.height() - 40);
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
    host->addCloseControlIfWanted();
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
    if (auto delegate = presented->transitioningDelegate()) {
        ViewController* from = host->coveredRoot();
        const QRect fromInitial = from ? QRect(from->mapTo(window, QPoint(0, 0)), from->size()) : QRect();
        if (host->runCustomTransition(delegate->animationControllerForPresented(presented, from, presenting), from, presented,
                                      presented, fromInitial, presented->geometry(), std::move(finish)))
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
    if (auto delegate = presented->transitioningDelegate()) {
        if (host->runCustomTransition(delegate->animationControllerForDismissed(presented), presented, host->presenting_,
                                      nullptr, presented->geometry(), QRect(), std::move(done)))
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

bool PresentationHost::runCustomTransition(std::unique_ptr<AnimatedTransitioning> transition, ViewController* from,
                                           ViewController* to, QWidget* toView, QRect fromInitial, QRect toFinal,
                                           std::function<void()> finish)
{
    if (!transition)
        return false;
    transition_ = std::move(transition);
    QPointer<PresentationHost> guard(this);
    TransitionContext::Parts parts;
    parts.containerView = this;
    parts.fromViewController = from;
    parts.toViewController = to;
    parts.fromView = from;
    parts.toView = toView;
    parts.fromInitialFrame = fromInitial;
    parts.toFinalFrame = toFinal;
    parts.complete = [guard, finish = std::move(finish)](bool completed) {
        // The transition and its context outlive this call (their animator is still calling), then
        // go with the next turn of the loop; a transition started meanwhile keeps its own.
        if (guard && guard->transition_) {
            guard->transition_->animationEnded(completed);
            auto ended = std::make_shared<std::pair<std::unique_ptr<AnimatedTransitioning>, std::unique_ptr<TransitionContext>>>(
                std::move(guard->transition_), std::move(guard->transitionContext_));
            QMetaObject::invokeMethod(QCoreApplication::instance(), [ended] {}, Qt::QueuedConnection);
        }
        if (finish)
            finish();
    };
    transitionContext_ = std::make_unique<TransitionContext>(std::move(parts));
    transition_->animateTransition(*transitionContext_);
    return true;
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
    giveBackFocus();
    if (presenting_)
        presenting_->window()->activateWindow();
    deleteLater();
    if (completion)
        completion();
}

void PresentationHost::giveBackFocus()
{
    // A sheet is not a push: nothing below it appears again, so the keys would stay wherever
    // hiding the sheet dropped them. A controller that held them only because a click on its
    // bar reached it (a bar button takes no focus) hands them to the widget it names.
    QWidget* target = focusBefore_;
    if (auto* container = qobject_cast<ViewController*>(target))
        if (QWidget* named = container->preferredFocusWidget(); named && named->isVisible())
            target = named;
    if (!target || !target->isVisible() || !target->isEnabled() || target->window() != window())
        target = presenting_ ? presenting_->preferredFocusWidget() : nullptr;
    if ((!target || !target->isVisible()) && presenting_ && presenting_->isVisible())
        target = presenting_;
    if (target && target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
}

void PresentationHost::layoutPresented()
{
    if (!presented_)
        return;
    QPointer<ViewController> presented = presented_;
    auto contentHeight = [presented](int width) {
        if (!presented)
            return 0;
        return presented->hasHeightForWidth() ? presented->heightForWidth(width) : presented->sizeHint().height();
    };
    presented_->setGeometry(frameFor(presented_->modalPresentationStyle(), presented_->sheetDetents(),
                                     presented_->selectedDetent(), size(), contentHeight));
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
    if (presented_->modalPresentationStyle() != PresentationStyle::Sheet)
        return;
    // A sheet is opaque whatever its content paints: nothing of the screen below shows through
    // its margins or under its bar. Its top corners are rounded; the bottom runs off the window.
    const QRectF sheet = QRectF(presented_->geometry()).adjusted(0, 0, 0, sheetCornerRadius);
    QPainterPath path;
    path.addRoundedRect(sheet, sheetCornerRadius, sheetCornerRadius);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, sheetBackground());
    // The material of a sheet lies over that base: a blurred backdrop shows nothing legible of
    // what is below it either.
    if (const auto material = sheetMaterial(presented_))
        MaterialPainter::paint(p, path, *material);
}

QColor PresentationHost::sheetBackground()
{
    // Lifted in the dark appearance, where the dimmed black screen below would match black.
    const Palette& palette = Theme::shared().palette();
    return Theme::shared().isDark() ? palette.secondaryBackground : palette.background;
}

void PresentationHost::addCloseControlIfWanted()
{
    if (!presented_ || presented_->modalPresentationStyle() != PresentationStyle::Sheet || presented_->isModalInPresentation() ||
        providesCloseControl(presented_) || barHasItems(presented_))
        return;
    closeButton_ = makeCloseButton(closeControlSize, this);
    closeButton_->setObjectName(QStringLiteral("sheetCloseButton"));
    closeButton_->setCursor(Qt::PointingHandCursor);
    closeButton_->setToolTip(tr("Close"));
    closeButton_->setAccessibleName(tr("Close"));
    closeButton_->setFocusPolicy(Qt::TabFocus);
    closeButton_->setFixedSize(closeControlSize + 4, closeControlSize + 4);
    closeButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(closeButton_, &QToolButton::clicked, this, &PresentationHost::attemptDismiss);
    placeCloseButton();
    closeButton_->show();
}

void PresentationHost::placeCloseButton()
{
    if (!closeButton_ || !presented_)
        return;
    const QRect sheet = presented_->geometry();
    closeButton_->move(sheet.right() - closeButton_->width() - closeControlInset + 1, sheet.top() + closeControlInset - 2);
    closeButton_->raise();
}

// Kept on the controller itself, as properties of the presentation it asks for.
void PresentationHost::setSheetMaterial(ViewController* controller, std::optional<Material> material)
{
    controller->setProperty(sheetMaterialProperty, material ? QVariant(int(*material)) : QVariant());
}

std::optional<Material> PresentationHost::sheetMaterial(const ViewController* controller)
{
    const QVariant value = controller->property(sheetMaterialProperty);
    if (!value.isValid())
        return std::nullopt;
    return Material(value.toInt());
}

void PresentationHost::setProvidesCloseControl(ViewController* controller, bool provides)
{
    controller->setProperty(ownCloseControlProperty, provides);
}

bool PresentationHost::providesCloseControl(const ViewController* controller)
{
    return controller->property(ownCloseControlProperty).toBool();
}

bool PresentationHost::isTopMost() const
{
    return presented_ && !presented_->presentedViewController() && !dismissing_;
}

bool PresentationHost::holdsTypedInput(const QWidget* widget)
{
    if (!widget)
        return false;
    auto inSearchField = [widget](const QWidget* field) {
        for (const QWidget* w = field; w && w != widget; w = w->parentWidget())
            if (qobject_cast<const SearchField*>(w))
                return true;
        return false;
    };
    for (const QLineEdit* field : widget->findChildren<QLineEdit*>())
        if (field->isModified() && !field->isReadOnly() && !field->text().isEmpty() && !inSearchField(field))
            return true;
    for (const QTextEdit* field : widget->findChildren<QTextEdit*>())
        if (!field->isReadOnly() && field->document()->isModified() && !field->document()->isEmpty())
            return true;
    for (const QPlainTextEdit* field : widget->findChildren<QPlainTextEdit*>())
        if (!field->isReadOnly() && field->document()->isModified() && !field->document()->isEmpty())
            return true;
    return false;
}

void PresentationHost::attemptDismiss()
{
    if (!isTopMost() || presented_->isModalInPresentation())
        return;
    if (!holdsTypedInput(presented_)) {
        presented_->dismiss(true);
        return;
    }
    auto* confirm = new AlertController(tr("Discard Changes?"), tr("What you typed will be lost."));
    confirm->addAction({tr("Keep Editing"), AlertController::Action::Role::Cancel, {}});
    QPointer<ViewController> sheet = presented_;
    confirm->addAction({tr("Discard"), AlertController::Action::Role::Destructive, [sheet] {
                            if (sheet)
                                sheet->dismiss(true);
                        }});
    presented_->present(confirm, true);
}

void PresentationHost::mousePressEvent(QMouseEvent* event)
{
    // A click on the dimmed backdrop closes a sheet that allows it.
    if (presented_ && presented_->modalPresentationStyle() == PresentationStyle::Sheet &&
        !presented_->geometry().contains(event->position().toPoint()))
        attemptDismiss();
    event->accept(); // nothing below a presentation takes clicks
}

void PresentationHost::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && presented_ && presented_->modalPresentationStyle() == PresentationStyle::Sheet &&
        !presented_->isModalInPresentation()) {
        attemptDismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PresentationHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == presented_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        placeCloseButton();
        return false;
    }
    // A forwarded key that the presentation leaves travels on up its parents as any key does.
    if (event->type() != QEvent::KeyPress || forwarding_ || !isTopMost() || !isVisible())
        return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver || receiver == this || isAncestorOf(receiver) || receiver->window() != window())
        return false;
    // A key meant for the screen below (its focus stayed there, or none is set) is the
    // presentation's: Esc and Return act on what shows, never on what it covers.
    QWidget* target = presented_->focusWidget();
    if (!target || !presented_->isAncestorOf(target)) {
        presented_->setFocus(Qt::OtherFocusReason);
        target = presented_;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    forwarding_ = true;
    QCoreApplication::sendEvent(target, &forwarded);
    forwarding_ = false;
    return true;
}

} // namespace ui
