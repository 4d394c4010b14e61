#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <map>
#include <optional>

namespace ui {

// The keys of an inset table: a side, a pair of sides, every side, or the sides not named.
enum class Edge { Leading, Trailing, Top, Bottom, Vertical, Horizontal, All, Others };
enum class AnchorEdge { Top, Bottom, Leading, Trailing, CenterX, CenterY };

struct EdgeInsets {
    std::map<Edge, qreal> values;
    static EdgeInsets all(qreal inset) { return {{{Edge::All, inset}}}; }
};

// What the inset table gives each side; a side without an inset is not constrained.
struct ResolvedInsets {
    std::optional<qreal> top, bottom, leading, trailing;
    static ResolvedInsets from(const EdgeInsets& table);
    bool operator==(const ResolvedInsets&) const = default;
};

bool hasVerticalAnchor(const QList<AnchorEdge>& anchors);
bool hasHorizontalAnchor(const QList<AnchorEdge>& anchors);

struct AnchorSize {
    std::optional<qreal> width, height;
    std::optional<qreal> widthMultiplier, heightMultiplier; // of the target's size
    std::optional<qreal> aspectRatio;                       // width / height
};

// Places the children of one container by rules relative to the container or to another widget:
// pinned edges with insets, anchors, fixed or proportional sizes, an aspect ratio, and a centred
// column of bounded width. Our stand-in for layout-anchor constraints, laid out again whenever the
// container or a target changes size. One per container, found or made by of()/ensure().
class AnchorLayout : public QObject {
    Q_OBJECT
public:
    struct Rule {
        QPointer<QWidget> widget;
        QPointer<QWidget> target; // nullptr: the container
        ResolvedInsets pin;
        QList<AnchorEdge> anchors;
        AnchorSize size;
        std::optional<qreal> centeredMaxWidth; // centerHorizontally
        qreal centeredInset = 0;
    };

    static AnchorLayout* of(QWidget* container);     // nullptr when there is none
    static AnchorLayout* ensure(QWidget* container);

    void addRule(const Rule& rule); // merged with the widget's earlier rule
    void removeWidget(QWidget* widget);
    const Rule* ruleFor(const QWidget* widget) const;
    // The frame the rules give a widget inside a container of the given size.
    QRect frameFor(const Rule& rule) const;
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AnchorLayout(QWidget* container);
    QWidget* container_;
    QList<Rule> rules_;
    bool laying_ = false;
};

// Puts `view` into `container` when it is not inside it yet (above or below a sibling, else on
// top), then pins the sides the inset table gives, against `target` or the container.
void pin(QWidget* view, QWidget* container, const EdgeInsets& insets, QWidget* above = nullptr, QWidget* below = nullptr,
         QWidget* target = nullptr);
void pin(QWidget* view, QWidget* container, qreal inset, QWidget* above = nullptr, QWidget* below = nullptr,
         QWidget* target = nullptr);
// The same placement, then one constraint per anchor and the size rules.
void anchor(QWidget* view, QWidget* container, const QList<AnchorEdge>& anchors, const AnchorSize& size = {},
            QWidget* above = nullptr, QWidget* below = nullptr, QWidget* target = nullptr);
// Always takes the view out and inserts it again (above or below a sibling, else on top).
void insert(QWidget* view, QWidget* container, QWidget* above = nullptr, QWidget* below = nullptr);
void addSubviews(QWidget* container, const QList<QWidget*>& views);
// Centred, as wide as the target minus the insets, never wider than maxWidth.
void centerHorizontally(QWidget* view, qreal maxWidth, qreal inset, QWidget* target = nullptr);
void removeAllSubviews(QWidget* view);

} // namespace ui
