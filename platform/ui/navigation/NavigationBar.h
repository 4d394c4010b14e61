#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace ui {

class BarButtonItem;
class NavigationItem;

// The bar above a navigation stack: back button, left and right items, a centred inline title and
// an optional large title row below it. Laid out by hand so the title stays centred on the bar
// whatever the items on either side, eliding when it has to.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int inlineHeight = 44;
    static constexpr int largeTitleHeight = 52;
    static constexpr int searchRowHeight = 44;
    static constexpr int sideMargin = 16;
    static constexpr int itemSpacing = 8;

    explicit NavigationBar(QWidget* parent = nullptr);

    // What to show: the top item, the back title (absent: no back button) and whether the large
    // title row is shown.
    void setContent(NavigationItem* item, std::optional<QString> backTitle, bool largeTitle);
    void setTransparent(bool transparent);
    bool isTransparent() const { return transparent_; }
    void setBackgroundAlpha(qreal alpha);
    qreal backgroundAlpha() const { return alpha_; }
    bool showsLargeTitle() const { return largeTitle_; }
    int preferredHeight() const
    {
        return inlineHeight + (largeTitle_ ? largeTitleHeight : 0) + (searchField_ ? searchRowHeight : 0);
    }
    QWidget* searchField() const { return searchField_; }

    QToolButton* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* largeTitleLabel() const { return largeTitleLabel_; }
    QWidget* widgetFor(BarButtonItem* item) const { return widgets_.value(item); }

    QSize sizeHint() const override { return QSize(320, preferredHeight()); }

signals:
    void backRequested();
    void preferredHeightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void relayout();
    QPointer<NavigationItem> item_;
    std::optional<QString> backTitle_;
    bool largeTitle_ = false;
    bool transparent_ = false;
    qreal alpha_ = 1.0;
    QToolButton* back_;
    QLabel* title_;
    QLabel* largeTitleLabel_;
    QPointer<QWidget> titleView_;
    QPointer<QWidget> searchField_;
    QList<QWidget*> leftWidgets_;
    QList<QWidget*> rightWidgets_;
    QHash<BarButtonItem*, QPointer<QWidget>> widgets_; // keys only compared, never followed
    QList<QPointer<QWidget>> ownedWidgets_;
    QMetaObject::Connection itemConnection_;
};

} // namespace ui
