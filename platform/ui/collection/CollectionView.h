#pragma once

#include "platform/ui/collection/CollectionLayout.h"
#include "platform/ui/collection/CollectionUpdate.h"
#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/menu/Menu.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

namespace ui {

class CollectionView;
class MenuView;

// What a collection shows: counts, and a cell (or supplementary view) for a position, made by
// dequeuing from the view.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections() const = 0;
    virtual int numberOfItems(int section) const = 0;
    virtual CollectionViewCell* cellForItem(CollectionView& view, IndexPath path) = 0;
    virtual CollectionReusableView* supplementaryView(CollectionView& view, const QString& kind, IndexPath path)
    {
        Q_UNUSED(view); Q_UNUSED(kind); Q_UNUSED(path);
        return nullptr;
    }
};

// A virtualised collection with per-section layouts: only the cells near the visible area exist
// as widgets (reused through per-identifier pools), sideways rows scroll on their own, section
// headers and backgrounds come from registered views. Selection by click and keyboard, context
// menus on right-click and long press, scroll-to-item, and display callbacks that screens use to
// start and cancel work for a cell.
class CollectionView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ScrollPosition { Top, CenteredVertically, Bottom, Nearest };
    using CellFactory = std::function<CollectionViewCell*()>;
    using ViewFactory = std::function<CollectionReusableView*()>;

    explicit CollectionView(CollectionLayout::SectionProvider provider = {}, QWidget* parent = nullptr);
    ~CollectionView() override;

    const CollectionLayout& collectionLayout() const { return layout_; }
    void setSectionProvider(CollectionLayout::SectionProvider provider);
    void setDataSource(CollectionViewDataSource* source); // not owned
    CollectionViewDataSource* dataSource() const { return source_; }

    // Registration under the class's short name (the kind, for a section background).
    template <typename T> void registerCell() { registerCell(reuseIdentifier<T>(), [] { return new T; }); }
    void registerCell(const QString& identifier, CellFactory factory);
    template <typename T> void registerSupplementaryView(const QString& kind)
    {
        registerSupplementaryView(kind, reuseIdentifier<T>(), [] { return new T; });
    }
    void registerSupplementaryView(const QString& kind, const QString& identifier, ViewFactory factory);
    template <typename T> void registerDecorationView() { registerDecorationView(reuseIdentifier<T>(), [] { return new T; }); }
    void registerDecorationView(const QString& kind, ViewFactory factory);

    // A reused or new cell; one of another class than asked is a programming fault and stops.
    CollectionViewCell* dequeueReusableCell(const QString& identifier, IndexPath path);
    template <typename T> T* dequeueReusableCell(IndexPath path)
    {
        return checkedCast<T>(dequeueReusableCell(reuseIdentifier<T>(), path));
    }
    CollectionReusableView* dequeueReusableSupplementaryView(const QString& kind, const QString& identifier, IndexPath path);
    template <typename T> T* dequeueReusableSupplementaryView(const QString& kind, IndexPath path)
    {
        return checkedCast<T>(dequeueReusableSupplementaryView(kind, reuseIdentifier<T>(), path));
    }

    // Model changes.
    void reloadData();
    void performBatchUpdates(const CollectionUpdate& update);

    // What is on screen.
    QList<IndexPath> indexPathsForVisibleItems() const;
    CollectionViewCell* cellForItem(IndexPath path) const;
    CollectionReusableView* supplementaryViewForSection(int section) const;
    std::optional<IndexPath> indexPathAt(const QPoint& viewportPos) const;
    QRect visualRect(IndexPath path) const; // in viewport coordinates
    int liveCellCount() const;   // cells on screen and in the pools
    int visibleCellCount() const { return int(visible_.size()); }

    void scrollToItem(IndexPath path, ScrollPosition position = ScrollPosition::Nearest, bool animated = false);
    qreal contentOffset() const;
    void setContentOffset(qreal y);
    qreal sectionOffset(int section) const { return sectionOffsets_.value(section, 0); }
    // Clamped to the row; a section that rests on group edges snaps to the nearest one.
    void setSectionOffset(int section, qreal x);
    // Room around the content, inside the scrolled area: a bar that lies over the collection's
    // edge leaves the last row reachable.
    Insets contentInsets() const { return contentInsets_; }
    void setContentInsets(const Insets& insets);

    // Selection (single) and the keyboard's current item.
    std::optional<IndexPath> selectedItem() const { return selected_; }
    void selectItem(std::optional<IndexPath> path, bool notify = false);
    std::optional<IndexPath> currentItem() const { return current_; }
    void setCurrentItem(std::optional<IndexPath> path);

    std::function<void(IndexPath)> onSelect;
    std::function<void(CollectionViewCell*, IndexPath)> willDisplayCell;
    std::function<void(CollectionViewCell*, IndexPath)> didEndDisplayingCell;
    std::function<std::optional<Menu>(IndexPath)> contextMenuProvider;
    // A context menu opened for an item; the view closes and deletes itself.
    std::function<void(IndexPath, MenuView*)> contextMenuShown;

    // Extra band above and below the viewport in which cells are kept, as a fraction of its height.
    void setPrefetchFraction(qreal fraction) { prefetch_ = fraction; }
    // Lays cells out now (what a scroll frame does).
    void layoutCells();

signals:
    void batchUpdatesApplied(const ui::CollectionUpdate& update);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    template <typename T, typename V> static T* checkedCast(V* view)
    {
        auto* typed = qobject_cast<T*>(view);
        if (view && !typed)
            qFatal("Dequeued a %s where a %s was registered", view->metaObject()->className(), T::staticMetaObject.className());
        return typed;
    }
    struct Pool {
        QString kind; // cells: empty
        QString identifier;
        bool operator==(const Pool&) const = default;
    };
    friend size_t qHash(const Pool& p, size_t seed) { return qHashMulti(seed, p.kind, p.identifier); }

    void prepareLayout();
    void updateScrollRange();
    void recycle(CollectionReusableView* view, const QString& kind);
    // Lets views made while the viewport's updates were held off paint again (see layoutCells).
    void resumeUpdatesOfMadeViews();
    CollectionReusableView* take(const QString& kind, const QString& identifier);
    QRectF visibleContentRect(qreal margin) const;
    QRect toViewport(const QRectF& contentRect, int section) const;
    void moveCurrent(int key);
    bool holdsFocus() const;
    // Page Up and Page Down: the current item a viewport's height up or down.
    void movePage(bool down);
    void openContextMenu(const QPoint& viewportPos);
    std::optional<int> orthogonalSectionAt(const QPoint& viewportPos) const;

    CollectionLayout layout_;
    CollectionViewDataSource* source_ = nullptr;
    QHash<QString, CellFactory> cellFactories_;
    QHash<QPair<QString, QString>, ViewFactory> supplementaryFactories_; // (kind, identifier)
    QHash<QString, ViewFactory> decorationFactories_;
    QHash<Pool, QList<CollectionReusableView*>> pools_;
    QHash<IndexPath, CollectionViewCell*> visible_;
    QHash<int, CollectionReusableView*> headers_;
    QHash<int, CollectionReusableView*> decorations_;
    QHash<int, qreal> sectionOffsets_;
    CollectionViewCell* reconfiguring_ = nullptr;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> current_;
    std::optional<IndexPath> pressed_;
    qreal prefetch_ = 0.25;
    Insets contentInsets_;
    bool laying_ = false;
};

} // namespace ui
