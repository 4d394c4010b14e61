#pragma once

#include <QList>
#include <QScrollArea>

class QVBoxLayout;

// Whole pages on black, one above the other, each as large as the visible area; scrolling settles
// on a whole page (a wheel step or Page Up/Down moves one page, a dragged scroll bar snaps to the
// nearest). Scrolling can be switched off, which leaves the current page in place.
class PagingContainer : public QScrollArea {
    Q_OBJECT
public:
    explicit PagingContainer(QWidget* parent = nullptr);

    // The container takes the pages.
    void setPages(const QList<QWidget*>& pages);
    const QList<QWidget*>& pages() const { return pages_; }
    int currentPage() const;
    void scrollToPage(int page, bool animated = true);
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    // The page a scroll offset settles on.
    static int nearestPage(int offset, int pageHeight, int pageCount);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sizePages();
    QWidget* column_;
    QVBoxLayout* layout_;
    QList<QWidget*> pages_;
    bool scrollEnabled_ = true;
    int target_ = 0;
};
