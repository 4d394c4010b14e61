/*
 * Computes and applies frames for the widgets of a container from rules kept per widget. pin(),
 * anchor() and centerHorizontally() each build a Rule and hand it to the container's AnchorLayout,
 * made on first use; addRule() merges it with the widget's earlier rule and lays out at once.
 * Afterwards the event filter calls relayout() when the container resizes or shows, or when a
 * target moves or resizes, and frameFor() turns each rule into a rectangle. A view needs its place
 * in the widget tree before its rule is added, because that first layout uses its parent's
 * coordinates.
 */
#include "platform/ui/layout/AnchorLayout.h"

#include <QEvent>

#include <cmath>

namespace ui {

// Each side takes its own key first, then its pair, then All, and Others only when All is absent.
// {All: 8, Vertical: 12, Top: 20} gives top 20, bottom 12, leading and trailing 8. {Horizontal:
// 16} leaves top and bottom unset, which differs from an inset of 0.
ResolvedInsets ResolvedInsets::from(const EdgeInsets& table)
{
    auto value = [&](Edge edge) -> std::optional<qreal> {
        auto it = table.values.find(edge);
        return it == table.values.end() ? std::nullopt : std::optional<qreal>(it->second);
    };
    ResolvedInsets r;
    if (table.values.empty())
        return r;
    std::optional<qreal> d = value(Edge::All);
    if (!d)
        d = value(Edge::Others);
    auto pick = [&](Edge own, Edge pair) {
        if (auto v = value(own))
            return v;
        if (auto v = value(pair))
            return v;
        return d;
    };
    r.top = pick(Edge::Top, Edge::Vertical);
    r.bottom = pick(Edge::Bottom, Edge::Vertical);
    r.leading = pick(Edge::Leading, Edge::Horizontal);
    r.trailing = pick(Edge::Trailing, Edge::Horizontal);
    return r;
}

bool hasVerticalAnchor(const QList<AnchorEdge>& anchors)
{
    return anchors.contains(AnchorEdge::Top) || anchors.contains(AnchorEdge::Bottom) || anchors.contains(AnchorEdge::CenterY);
}

bool hasHorizontalAnchor(const QList<AnchorEdge>& anchors)
{
    return anchors.contains(AnchorEdge::Leading) || anchors.contains(AnchorEdge::Trailing) ||
           anchors.contains(AnchorEdge::CenterX);
}

// The container is the QObject parent, so the layout is destroyed with it. of() finds the layout
// by this object name, so both strings must stay the same.
AnchorLayout::AnchorLayout(QWidget* container) : QObject(container), container_(container)
{
    setObjectName(QStringLiteral("ui_anchor_layout"));
    container->installEventFilter(this);
}

AnchorLayout* AnchorLayout::of(QWidget* container)
{
    if (!container)
        return nullptr;
    return container->findChild<AnchorLayout*>(QStringLiteral("ui_anchor_layout"), Qt::FindDirectChildrenOnly);
}

AnchorLayout* AnchorLayout::ensure(QWidget* container)
{
    if (auto* existing = of(container))
        return existing;
    return new AnchorLayout(container);
}

// Values set in a later rule overwrite the earlier ones and unset values change nothing, so taking
// a constraint back needs removeWidget() first. A widget has one target: a later rule that names
// another moves the earlier pins to it as well.
void AnchorLayout::addRule(const Rule& rule)
{
    if (!rule.widget)
        return;
    Rule* existing = nullptr;
    for (auto& r : rules_)
        if (r.widget == rule.widget)
            existing = &r;
    if (!existing) {
        rules_.append(rule);
        rule.widget->installEventFilter(this);
    } else {
        // Constraints add up, as installing more constraints does.
        if (rule.target)
            existing->target = rule.target;
        if (rule.pin.top) existing->pin.top = rule.pin.top;
        if (rule.pin.bottom) existing->pin.bottom = rule.pin.bottom;
        if (rule.pin.leading) existing->pin.leading = rule.pin.leading;
        if (rule.pin.trailing) existing->pin.trailing = rule.pin.trailing;
        existing->anchors += rule.anchors;
        if (rule.size.width) existing->size.width = rule.size.width;
        if (rule.size.height) existing->size.height = rule.size.height;
        if (rule.size.widthMultiplier) existing->size.widthMultiplier = rule.size.widthMultiplier;
        if (rule.size.heightMultiplier) existing->size.heightMultiplier = rule.size.heightMultiplier;
        if (rule.size.aspectRatio) existing->size.aspectRatio = rule.size.aspectRatio;
        // The inset is a plain number with no unset state, so it is copied only together with a
        // maximum width; otherwise a later pin would reset it to 0.
        if (rule.centeredMaxWidth) {
            existing->centeredMaxWidth = rule.centeredMaxWidth;
            existing->centeredInset = rule.centeredInset;
        }
    }
    if (rule.target && rule.target != container_)
        rule.target->installEventFilter(this);
    relayout();
}

// No layout pass follows, so the widget keeps its last frame.
void AnchorLayout::removeWidget(QWidget* widget)
{
    rules_.removeIf([widget](const Rule& r) { return !r.widget || r.widget == widget; });
}

// The result points into rules_ and is good only until that list changes.
const AnchorLayout::Rule* AnchorLayout::ruleFor(const QWidget* widget) const
{
    for (const auto& r : rules_)
        if (r.widget == widget)
            return &r;
    return nullptr;
}

// Size is settled before position, since trailing, bottom and centre placement need the final
// size. A target must be a descendant of the container for mapTo() to work.
QRect AnchorLayout::frameFor(const Rule& rule) const
{
    QWidget* w = rule.widget;
    QRectF t = container_->rect();
    if (rule.target && rule.target != container_) {
        const QPoint origin = rule.target->mapTo(container_, QPoint(0, 0));
        t = QRectF(origin, rule.target->size());
    }
    const QSizeF hint = w->sizeHint().isValid() ? QSizeF(w->sizeHint()) : QSizeF(w->size());
    const auto& a = rule.anchors;
    const auto& s = rule.size;

    std::optional<qreal> width, height;
    // Opposite pins outrank a multiplier, which outranks a fixed size; opposite anchors and the
    // centred column below overwrite them all. A target 300 wide with pins of 16 on both sides
    // gives 268.
    if (rule.pin.leading && rule.pin.trailing)
        width = t.width() - *rule.pin.leading - *rule.pin.trailing;
    else if (s.widthMultiplier)
        width = t.width() * *s.widthMultiplier;
    else if (s.width)
        width = *s.width;
    if (rule.pin.top && rule.pin.bottom)
        height = t.height() - *rule.pin.top - *rule.pin.bottom;
    else if (s.heightMultiplier)
        height = t.height() * *s.heightMultiplier;
    else if (s.height)
        height = *s.height;
    if (a.contains(AnchorEdge::Leading) && a.contains(AnchorEdge::Trailing))
        width = t.width();
    if (a.contains(AnchorEdge::Top) && a.contains(AnchorEdge::Bottom))
        height = t.height();
    // With a maximum of 600 and an inset of 20, a target 1000 wide gives min(600, 960) = 600, and
    // one 400 wide gives 360.
    if (rule.centeredMaxWidth)
        width = std::min(*rule.centeredMaxWidth, t.width() - 2 * rule.centeredInset);
    // The ratio only fills in a dimension that is still open: width 320 at ratio 1.6 gives height
    // 200. With both known, or neither, it has no effect.
    if (s.aspectRatio && *s.aspectRatio > 0) {
        if (!width && height && hasVerticalAnchor(a))
            width = *height * *s.aspectRatio;
        if (!height && width && hasHorizontalAnchor(a))
            height = *width / *s.aspectRatio;
        if (!width && height)
            width = *height * *s.aspectRatio;
        if (!height && width)
            height = *width / *s.aspectRatio;
    }
    // Pins of 30 and 30 in a target 40 wide would give -20, so sizes stop at 0.
    const qreal wv = std::max<qreal>(0, width.value_or(hint.width()));
    const qreal hv = std::max<qreal>(0, height.value_or(hint.height()));

    qreal x = w->x(), y = w->y();
    if (rule.pin.leading)
        x = t.left() + *rule.pin.leading;
    else if (rule.pin.trailing)
        x = t.right() + 1 - *rule.pin.trailing - wv;
    if (a.contains(AnchorEdge::Leading))
        x = t.left();
    else if (a.contains(AnchorEdge::Trailing))
        x = t.left() + t.width() - wv;
    else if (a.contains(AnchorEdge::CenterX) || rule.centeredMaxWidth)
        x = t.left() + (t.width() - wv) / 2;
    if (rule.pin.top)
        y = t.top() + *rule.pin.top;
    else if (rule.pin.bottom)
        y = t.top() + t.height() - *rule.pin.bottom - hv;
    if (a.contains(AnchorEdge::Top))
        y = t.top();
    else if (a.contains(AnchorEdge::Bottom))
        y = t.top() + t.height() - hv;
    else if (a.contains(AnchorEdge::CenterY))
        y = t.top() + (t.height() - hv) / 2;

    QRect frame(qRound(x), qRound(y), qRound(wv), qRound(hv));
    // setGeometry() expects the parent's coordinates, so a view nested deeper needs its frame
    // shifted.
    if (w->parentWidget() && w->parentWidget() != container_)
        frame.moveTopLeft(w->parentWidget()->mapFrom(container_, frame.topLeft()));
    return frame;
}

// Rules run once, in the order their widgets were first added, so a widget placed against another
// sees that one's new frame only if the other's rule comes earlier. laying_ keeps the events sent
// by setGeometry() from starting a nested pass.
void AnchorLayout::relayout()
{
    if (laying_)
        return;
    laying_ = true;
    rules_.removeIf([](const Rule& r) { return !r.widget; });
    for (const auto& rule : rules_)
        rule.widget->setGeometry(frameFor(rule));
    laying_ = false;
}

bool AnchorLayout::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched == container_ && (type == QEvent::Resize || type == QEvent::Show))
        relayout();
    else if (watched != container_ && (type == QEvent::Resize || type == QEvent::Move)) {
        // A target moved: the widgets placed against it follow. Widgets moving themselves do not
        // trigger anything (laying_ guards our own moves).
        for (const auto& r : rules_)
            if (r.target == watched) {
                relayout();
                // One pass serves every follower, and relayout() may have removed entries from
                // rules_, so the iteration must not go on.
                break;
            }
    }
    return QObject::eventFilter(watched, event);
}

namespace {
bool isInside(const QWidget* view, const QWidget* container)
{
    for (auto* p = view->parentWidget(); p; p = p->parentWidget())
        if (p == container)
            return true;
    return false;
}

// A view already inside, at any depth, keeps its parent and stacking order; above and below are
// then ignored.
void place(QWidget* view, QWidget* container, QWidget* above, QWidget* below)
{
    if (!isInside(view, container))
        insert(view, container, above, below);
}
} // namespace

void insert(QWidget* view, QWidget* container, QWidget* above, QWidget* below)
{
    if (!view || !container)
        return;
    // Read before setParent(), which hides the widget. A new widget is hidden too, but not by
    // request, so it gets shown, while one hidden with hide() stays hidden.
    const bool explicitlyHidden = view->testAttribute(Qt::WA_WState_ExplicitShowHide) && view->isHidden();
    view->setParent(container);
    if (above && above->parentWidget() == container) {
        // Just above the sibling: first under it, then the sibling under the view.
        view->stackUnder(above);
        above->stackUnder(view);
    } else if (below && below->parentWidget() == container) {
        view->stackUnder(below);
    } else {
        view->raise();
    }
    if (!explicitlyHidden)
        view->show();
}

void pin(QWidget* view, QWidget* container, const EdgeInsets& insets, QWidget* above, QWidget* below, QWidget* target)
{
    if (!view || !container)
        return;
    place(view, container, above, below);
    AnchorLayout::Rule rule;
    rule.widget = view;
    rule.target = target;
    rule.pin = ResolvedInsets::from(insets);
    AnchorLayout::ensure(container)->addRule(rule);
}

void pin(QWidget* view, QWidget* container, qreal inset, QWidget* above, QWidget* below, QWidget* target)
{
    pin(view, container, EdgeInsets::all(inset), above, below, target);
}

void anchor(QWidget* view, QWidget* container, const QList<AnchorEdge>& anchors, const AnchorSize& size, QWidget* above,
            QWidget* below, QWidget* target)
{
    if (!view || !container)
        return;
    place(view, container, above, below);
    AnchorLayout::Rule rule;
    rule.widget = view;
    rule.target = target;
    rule.anchors = anchors;
    rule.size = size;
    AnchorLayout::ensure(container)->addRule(rule);
}

void addSubviews(QWidget* container, const QList<QWidget*>& views)
{
    for (auto* v : views)
        insert(v, container);
}

// Does not insert the view: its current parent serves as the container, and without one nothing
// happens. Only the horizontal axis is set here, so the vertical position comes from another rule
// or stays as it is.
void centerHorizontally(QWidget* view, qreal maxWidth, qreal inset, QWidget* target)
{
    QWidget* container = view ? view->parentWidget() : nullptr;
    if (!container)
        return;
    AnchorLayout::Rule rule;
    rule.widget = view;
    rule.target = target;
    rule.centeredMaxWidth = maxWidth;
    rule.centeredInset = inset;
    AnchorLayout::ensure(container)->addRule(rule);
}

// findChildren() returns a list of its own, so reparenting inside the loop is fine. deleteLater()
// lets a child whose signal handler led here finish first.
void removeAllSubviews(QWidget* view)
{
    if (!view)
        return;
    for (auto* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

} // namespace ui
