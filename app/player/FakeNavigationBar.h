#pragma once

#include <QWidget>

class QHBoxLayout;

namespace ui {
class BarButtonItem;
}

// A strip that looks like a navigation bar, for the top or bottom of a panel: a thin material
// with a hairline shadow along its lower edge (or its upper edge, for a bar at the bottom) and one
// row of controls tinted with the accent colour.
class FakeNavigationBar : public QWidget {
    Q_OBJECT
public:
    enum class Size { small, medium, large };
    static int barHeight(Size size);
    static constexpr int spacing = 15;
    static constexpr int sideMargin = 15;

    explicit FakeNavigationBar(Size size, QWidget* parent = nullptr);

    // The bar keeps the item; its button takes the bar's tint.
    QWidget* addItem(ui::BarButtonItem* item);
    void addWidget(QWidget* widget, int stretch = 0);
    void addStretch();
    QHBoxLayout* row() const { return row_; }
    Size size() const { return size_; }
    // Where the hairline shadow shows: below a top bar, above a bottom bar.
    void setShadowEdge(Qt::Edge edge) { shadowEdge_ = edge; update(); }
    // The accent colour at 80 %, as the bar tints its controls.
    static QColor tint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retint();
    Size size_;
    QHBoxLayout* row_;
    QList<ui::BarButtonItem*> items_;
    Qt::Edge shadowEdge_ = Qt::BottomEdge;
};
