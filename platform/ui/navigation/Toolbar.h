#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace ui {

class BarButtonItem;

// The bar below a navigation stack. Items sit side by side; flexible spaces share what is left of
// the width, fixed spaces take their width.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 44;
    static constexpr int sideMargin = 16;
    static constexpr int itemSpacing = 8;

    explicit Toolbar(QWidget* parent = nullptr);
    void setItems(const QList<BarButtonItem*>& items);
    QWidget* widgetFor(BarButtonItem* item) const { return widgets_.value(item); }
    QSize sizeHint() const override { return QSize(320, barHeight); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();
    QList<QPointer<BarButtonItem>> items_;
    QHash<BarButtonItem*, QPointer<QWidget>> widgets_; // keys only compared, never followed
    QList<QPointer<QWidget>> owned_;
};

} // namespace ui
