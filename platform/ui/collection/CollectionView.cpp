#include "platform/ui/collection/CollectionView.h"

#include "platform/ui/menu/MenuView.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>

#include <cmath>

namespace ui {

namespace {
// Pools keep a few spare views per identifier beyond what a screenful needs.
constexpr int spareViews = 8;
const QString cellKind; // pools of cells have no kind
} // namespace

CollectionView::CollectionView(CollectionLayout::SectionProvider provider, QWidget* parent)
    : QAbstractScrollArea(parent), layout_(std::move(provider))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    viewport()->setAutoFillBackground(false);
    ContextMenu* menus = ContextMenu::install(viewport(), [this](const QPoint& pos) -> std::optional<Menu> {
        if (!contextMenuProvider)
            return std::nullopt;
        const auto path = indexPathAt(pos);
        if (!path)
            return std::nullopt;
        return contextMenuProvider(*path);
    });
    menus->onShown = [this](const QPoint& pos, MenuView* view) {
        if (const auto path = indexPathAt(pos); path && contextMenuShown)
            contextMenuShown(*path, view);
    };
}

CollectionView::~CollectionView() = default;

void CollectionView::setSectionProvider(CollectionLayout::SectionProvider provider)
{
    layout_.setSectionProvider(std::move(provider));
    reloadData();
}

void CollectionView::setDataSource(CollectionViewDataSource* source)
{
    source_ = source;
    reloadData();
}

void CollectionView::registerCell(const QString& identifier, CellFactory factory)
{
    cellFactories_.insert(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(const QString& kind, const QString& identifier, ViewFactory factory)
{
    supplementaryFactories_.insert({kind, identifier}, std::move(factory));
}

void CollectionView::registerDecorationView(const QString& kind, ViewFactory factory)
{
    decorationFactories_.insert(kind, std::move(factory));
}

CollectionReusableView* CollectionView::take(const QString& kind, const QString& identifier)
{
    auto it = pools_.find(Pool{kind, identifier});
    if (it == pools_.end() || it->isEmpty())
        return nullptr;
    CollectionReusableView* view = it->takeLast();
    view->prepareForReuse();
    return view;
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier, IndexPath path)
{
    if (reconfiguring_ && reconfiguring_->reuseId() == identifier) {
        // A reconfiguration hands the cell on screen back to the provider.
        CollectionViewCell* cell = reconfiguring_;
        reconfiguring_ = nullptr;
        return cell;
    }
    auto* cell = static_cast<CollectionViewCell*>(take(cellKind, identifier));
    if (!cell) {
        const auto factory = cellFactories_.constFind(identifier);
        if (factory == cellFactories_.constEnd())
            qFatal("No cell registered as %s", qPrintable(identifier));
        cell = (*factory)();
        cell->reuseId_ = identifier;
        cell->setParent(viewport());
    }
    cell->indexPath_ = path;
    return cell;
}

CollectionReusableView* CollectionView::dequeueReusableSupplementaryView(const QString& kind, const QString& identifier,
                                                                        IndexPath path)
{
    CollectionReusableView* view = take(kind, identifier);
    if (!view) {
        const auto factory = supplementaryFactories_.constFind({kind, identifier});
        if (factory == supplementaryFactories_.constEnd())
            qFatal("No %s view registered as %s", qPrintable(kind), qPrintable(identifier));
        view = (*factory)();
        view->reuseId_ = identifier;
        view->setParent(viewport());
    }
    view->indexPath_ = path;
    return view;
}

void CollectionView::recycle(CollectionReusableView* view, const QString& kind)
{
    if (!view)
        return;
    view->hide();
    if (auto* cell = qobject_cast<CollectionViewCell*>(view)) {
        cell->setSelected(false);
        cell->setFocusedItem(false);
    }
    QList<CollectionReusableView*>& pool = pools_[Pool{kind, view->reuseId()}];
    const int cap = (kind.isEmpty() ? std::max(16, int(visible_.size())) : 8) + spareViews;
    if (pool.size() >= cap) {
        view->deleteLater();
        return;
    }
    pool.append(view);
}

void CollectionView::prepareLayout()
{
    std::vector<int> counts;
    if (source_) {
        const int sections = source_->numberOfSections();
        counts.resize(size_t(std::max(0, sections)));
        for (int s = 0; s < sections; ++s)
            counts[size_t(s)] = source_->numberOfItems(s);
    }
    layout_.prepare(viewport()->width(), counts);
    updateScrollRange();
}

void CollectionView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    const qreal height = layout_.contentHeight() + contentInsets_.top + contentInsets_.bottom;
    bar->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
}

void CollectionView::setContentInsets(const Insets& insets)
{
    contentInsets_ = insets;
    updateScrollRange();
    layoutCells();
    viewport()->update();
}

void CollectionView::reloadData()
{
    for (auto it = visible_.cbegin(); it != visible_.cend(); ++it) {
        if (didEndDisplayingCell)
            didEndDisplayingCell(it.value(), it.key());
        recycle(it.value(), cellKind);
    }
    visible_.clear();
    for (auto* header : std::as_const(headers_))
        recycle(header, header->property("ui_kind").toString());
    headers_.clear();
    for (auto* decoration : std::as_const(decorations_))
        decoration->deleteLater();
    decorations_.clear();
    selected_.reset();
    // The keyboard's place survives a reload that still has it (a list shown again on return).
    if (current_ && (!source_ || current_->section >= source_->numberOfSections() ||
                     current_->item >= source_->numberOfItems(current_->section)))
        current_.reset();
    prepareLayout();
    layoutCells();
    viewport()->update();
}

void CollectionView::performBatchUpdates(const CollectionUpdate& update)
{
    if (update.reloadData) {
        reloadData();
        emit batchUpdatesApplied(update);
        return;
    }
    prepareLayout();
    QSet<IndexPath> reloaded(update.reloadedItems.cbegin(), update.reloadedItems.cend());
    QHash<IndexPath, CollectionViewCell*> moved;
    moved.reserve(visible_.size());
    for (auto it = visible_.cbegin(); it != visible_.cend(); ++it) {
        const std::optional<IndexPath> now = update.newIndexPath ? update.newIndexPath(it.key()) : std::nullopt;
        if (!now || reloaded.contains(*now)) {
            if (didEndDisplayingCell)
                didEndDisplayingCell(it.value(), it.key());
            recycle(it.value(), cellKind);
            continue;
        }
        it.value()->indexPath_ = *now;
        moved.insert(*now, it.value());
    }
    visible_ = std::move(moved);
    auto remap = [&update](std::optional<IndexPath>& path) {
        if (path)
            path = update.newIndexPath ? update.newIndexPath(*path) : std::nullopt;
    };
    remap(selected_);
    remap(current_);
    // Headers and backgrounds are few: made again for the new sections.
    for (auto* header : std::as_const(headers_))
        recycle(header, header->property("ui_kind").toString());
    headers_.clear();
    for (auto* decoration : std::as_const(decorations_))
        decoration->deleteLater();
    decorations_.clear();

    if (source_) {
        for (const IndexPath& path : update.reconfiguredItems) {
            CollectionViewCell* cell = visible_.value(path);
            if (!cell)
                continue; // off screen: configured when it comes into view
            reconfiguring_ = cell;
            CollectionViewCell* again = source_->cellForItem(*this, path);
            reconfiguring_ = nullptr;
            if (again != cell) {
                // The provider chose another kind of cell: the old one goes.
                recycle(cell, cellKind);
                visible_.insert(path, again);
            }
        }
    }
    layoutCells();
    viewport()->update();
    emit batchUpdatesApplied(update);
}

QRectF CollectionView::visibleContentRect(qreal margin) const
{
    const qreal top = verticalScrollBar()->value() - contentInsets_.top;
    const qreal h = viewport()->height();
    return QRectF(0, top - h * margin, viewport()->width(), h * (1 + 2 * margin));
}

QRect CollectionView::toViewport(const QRectF& contentRect, int section) const
{
    QRectF r = contentRect.translated(0, contentInsets_.top - verticalScrollBar()->value());
    if (section >= 0 && section < layout_.sectionCount() &&
        layout_.section(section).layout.orthogonalScrolling != SectionLayout::Scrolling::None)
        r.translate(-sectionOffset(section), 0);
    // Rounding both edges keeps neighbouring cells abutting.
    return QRect(qRound(r.x()), qRound(r.y()), qRound(r.right()) - qRound(r.x()), qRound(r.bottom()) - qRound(r.y()));
}

void CollectionView::layoutCells()
{
    if (laying_ || !source_)
        return;
    laying_ = true;
    const QRectF area = visibleContentRect(prefetch_);
    const QList<IndexPath> wanted =
        layout_.itemsIn(area, [this](int section) { return sectionOffset(section); });
    QSet<IndexPath> wantedSet(wanted.cbegin(), wanted.cend());
    // A child shown in a shown window asks the window system where the pointer is (for its enter
    // and leave events): a first fill shows its cells with the viewport, asking once, not per cell.
    const bool fillingAtOnce = visible_.isEmpty() && wanted.size() > 1 && viewport()->isVisible();
    if (fillingAtOnce)
        viewport()->hide();

    // Cells that left the area go back to their pools first, so the new ones can reuse them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wantedSet.contains(it.key())) {
            if (didEndDisplayingCell)
                didEndDisplayingCell(it.value(), it.key());
            recycle(it.value(), cellKind);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath& path : wanted) {
        CollectionViewCell* cell = visible_.value(path);
        const bool fresh = !cell;
        if (fresh) {
            cell = source_->cellForItem(*this, path);
            if (!cell)
                continue;
            cell->indexPath_ = path;
            visible_.insert(path, cell);
        }
        cell->setGeometry(toViewport(layout_.frameForItem(path), path.section));
        cell->setSelected(selected_ == path);
        cell->setFocusedItem(current_ == path && holdsFocus());
        if (fresh) {
            cell->show();
            if (willDisplayCell)
                willDisplayCell(cell, path);
        }
    }

    // Headers and backgrounds of the sections in view.
    const QList<int> sections = layout_.sectionsIn(area);
    QSet<int> sectionSet(sections.cbegin(), sections.cend());
    for (auto it = headers_.begin(); it != headers_.end();) {
        if (!sectionSet.contains(it.key())) {
            recycle(it.value(), it.value()->property("ui_kind").toString());
            it = headers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = decorations_.begin(); it != decorations_.end();) {
        if (!sectionSet.contains(it.key())) {
            it.value()->deleteLater();
            it = decorations_.erase(it);
        } else {
            ++it;
        }
    }
    for (int s : sections) {
        const SectionLayout& l = layout_.section(s).layout;
        if (l.boundaryItem) {
            CollectionReusableView* header = headers_.value(s);
            if (!header) {
                header = source_->supplementaryView(*this, l.boundaryItem->kind, IndexPath{s, 0});
                if (header) {
                    header->setProperty("ui_kind", l.boundaryItem->kind);
                    headers_.insert(s, header);
                    header->show();
                }
            }
            if (header)
                header->setGeometry(toViewport(layout_.boundaryFrame(s), -1));
        }
        if (!l.decorationKind.isEmpty()) {
            CollectionReusableView* decoration = decorations_.value(s);
            if (!decoration) {
                const auto factory = decorationFactories_.constFind(l.decorationKind);
                if (factory != decorationFactories_.constEnd()) {
                    decoration = (*factory)();
                    decoration->reuseId_ = l.decorationKind;
                    decoration->setParent(viewport());
                    decoration->setAttribute(Qt::WA_TransparentForMouseEvents);
                    decorations_.insert(s, decoration);
                    decoration->show();
                }
            }
            if (decoration) {
                decoration->setGeometry(toViewport(layout_.sectionFrame(s), -1));
                decoration->lower();
            }
        }
    }
    if (fillingAtOnce)
        viewport()->show();
    laying_ = false;
    // Grabbing any widget of the window first sends the resizes its hidden widgets are owed, each
    // with updates held off; views made then take that state and keep it after it is lifted, so
    // a collection that laid itself out then would show its cells blank.
    if (!viewport()->updatesEnabled() && !viewport()->testAttribute(Qt::WA_ForceUpdatesDisabled))
        QMetaObject::invokeMethod(this, &CollectionView::resumeUpdatesOfMadeViews, Qt::QueuedConnection);
}

void CollectionView::resumeUpdatesOfMadeViews()
{
    if (!viewport()->updatesEnabled())
        return; // held off on purpose: lifting it reaches every view
    for (QWidget* child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->updatesEnabled() && !child->testAttribute(Qt::WA_ForceUpdatesDisabled))
            child->setUpdatesEnabled(true);
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    const QRectF area = visibleContentRect(0);
    QList<IndexPath> list;
    for (const IndexPath& path : layout_.itemsIn(area, [this](int s) { return sectionOffset(s); }))
        if (visible_.contains(path) && visualRect(path).intersects(viewport()->rect()))
            list.append(path);
    return list;
}

CollectionViewCell* CollectionView::cellForItem(IndexPath path) const { return visible_.value(path); }
CollectionReusableView* CollectionView::supplementaryViewForSection(int section) const { return headers_.value(section); }

int CollectionView::liveCellCount() const
{
    int count = int(visible_.size());
    for (auto it = pools_.cbegin(); it != pools_.cend(); ++it)
        if (it.key().kind.isEmpty())
            count += int(it.value().size());
    return count;
}

QRect CollectionView::visualRect(IndexPath path) const
{
    return toViewport(layout_.frameForItem(path), path.section);
}

std::optional<IndexPath> CollectionView::indexPathAt(const QPoint& viewportPos) const
{
    for (auto it = visible_.cbegin(); it != visible_.cend(); ++it)
        if (it.value()->isVisible() && it.value()->geometry().contains(viewportPos))
            return it.key();
    return std::nullopt;
}

qreal CollectionView::contentOffset() const { return verticalScrollBar()->value(); }

void CollectionView::setContentOffset(qreal y)
{
    verticalScrollBar()->setValue(qRound(y));
}

void CollectionView::setSectionOffset(int section, qreal x)
{
    if (section < 0 || section >= layout_.sectionCount())
        return;
    const auto& g = layout_.section(section);
    const qreal visibleWidth = viewport()->width() - g.layout.contentInsets.leading - g.layout.contentInsets.trailing;
    const qreal maxOffset = std::max<qreal>(0, g.contentWidth - visibleWidth);
    if (g.layout.orthogonalScrolling == SectionLayout::Scrolling::ContinuousGroupLeadingBoundary) {
        const qreal pitch = g.groupWidth + g.layout.interGroupSpacing;
        if (pitch > 0 && x < maxOffset)
            x = std::round(x / pitch) * pitch;
    }
    sectionOffsets_.insert(section, std::clamp<qreal>(x, 0, maxOffset));
    layoutCells();
}

void CollectionView::scrollToItem(IndexPath path, ScrollPosition position, bool animated)
{
    const QRectF contentFrame = layout_.frameForItem(path);
    if (contentFrame.isNull())
        return;
    const QRectF frame = contentFrame.translated(0, contentInsets_.top); // in scroll coordinates
    const auto& g = layout_.section(path.section);
    if (g.layout.orthogonalScrolling != SectionLayout::Scrolling::None) {
        const qreal visibleWidth = viewport()->width() - g.layout.contentInsets.leading - g.layout.contentInsets.trailing;
        const qreal left = frame.left() - g.layout.contentInsets.leading;
        qreal offset = sectionOffset(path.section);
        if (left < offset)
            offset = left;
        else if (frame.right() - g.layout.contentInsets.leading > offset + visibleWidth)
            offset = frame.right() - g.layout.contentInsets.leading - visibleWidth;
        setSectionOffset(path.section, offset);
    }
    const qreal h = viewport()->height();
    const qreal current = contentOffset();
    qreal target = current;
    switch (position) {
    case ScrollPosition::Top: target = frame.top(); break;
    case ScrollPosition::CenteredVertically: target = frame.center().y() - h / 2; break;
    // The bottom inset is where a bar lies over the collection: an item brought into view ends above it.
    case ScrollPosition::Bottom: target = frame.bottom() + contentInsets_.bottom - h; break;
    case ScrollPosition::Nearest:
        if (frame.top() < current)
            target = frame.top();
        else if (frame.bottom() + contentInsets_.bottom > current + h)
            target = frame.bottom() + contentInsets_.bottom - h;
        break;
    }
    target = std::clamp<qreal>(target, 0, verticalScrollBar()->maximum());
    if (animated)
        Animation::animate(verticalScrollBar(), "value", qRound(target), 300, Animation::Curve::EaseInOut);
    else
        setContentOffset(target);
}

void CollectionView::selectItem(std::optional<IndexPath> path, bool notify)
{
    if (auto* old = selected_ ? visible_.value(*selected_) : nullptr)
        old->setSelected(false);
    selected_ = path;
    if (auto* cell = path ? visible_.value(*path) : nullptr)
        cell->setSelected(true);
    if (notify && path && onSelect)
        onSelect(*path);
}

void CollectionView::setCurrentItem(std::optional<IndexPath> path)
{
    if (auto* old = current_ ? visible_.value(*current_) : nullptr)
        old->setFocusedItem(false);
    current_ = path;
    if (path) {
        scrollToItem(*path, ScrollPosition::Nearest);
        if (auto* cell = visible_.value(*path))
            cell->setFocusedItem(holdsFocus());
    }
}

void CollectionView::moveCurrent(int key)
{
    const int sections = layout_.sectionCount();
    auto firstIn = [&](int from, int step) -> std::optional<IndexPath> {
        for (int s = from; s >= 0 && s < sections; s += step)
            if (layout_.section(s).itemCount > 0)
                return IndexPath{s, step > 0 ? 0 : layout_.section(s).itemCount - 1};
        return std::nullopt;
    };
    if (!current_) { // the first key shows the ring: on the first item, or the last for End
        setCurrentItem(key == Qt::Key_End ? firstIn(sections - 1, -1) : firstIn(0, 1));
        return;
    }
    IndexPath p = *current_;
    const auto& g = layout_.section(p.section);
    const bool sideways = g.layout.orthogonalScrolling != SectionLayout::Scrolling::None;
    const int columns = sideways ? g.itemCount : std::max(1, g.layout.itemsPerGroup);
    std::optional<IndexPath> next;
    switch (key) {
    case Qt::Key_Right:
        next = p.item + 1 < g.itemCount ? std::optional<IndexPath>(IndexPath{p.section, p.item + 1}) : firstIn(p.section + 1, 1);
        break;
    case Qt::Key_Left:
        next = p.item > 0 ? std::optional<IndexPath>(IndexPath{p.section, p.item - 1}) : firstIn(p.section - 1, -1);
        break;
    case Qt::Key_Down:
        if (!sideways && p.item + columns < g.itemCount)
            next = IndexPath{p.section, p.item + columns};
        else if (!sideways && (p.item / columns) < (g.itemCount - 1) / columns)
            next = IndexPath{p.section, g.itemCount - 1}; // a shorter last row
        else if (auto below = firstIn(p.section + 1, 1))
            next = IndexPath{below->section, std::min(sideways ? 0 : p.item % columns, layout_.section(below->section).itemCount - 1)};
        break;
    case Qt::Key_Up:
        if (!sideways && p.item - columns >= 0)
            next = IndexPath{p.section, p.item - columns};
        else if (auto above = firstIn(p.section - 1, -1)) {
            const auto& ga = layout_.section(above->section);
            const int ca = ga.layout.orthogonalScrolling != SectionLayout::Scrolling::None ? ga.itemCount : std::max(1, ga.layout.itemsPerGroup);
            const int lastRowStart = ((ga.itemCount - 1) / ca) * ca;
            next = IndexPath{above->section, std::min(lastRowStart + (sideways ? 0 : p.item % columns), ga.itemCount - 1)};
        }
        break;
    case Qt::Key_Home: next = firstIn(0, 1); break;
    case Qt::Key_End: next = firstIn(sections - 1, -1); break;
    default: break;
    }
    if (next)
        setCurrentItem(next);
}

bool CollectionView::holdsFocus() const
{
    // A card that is a button takes the focus of a click; the keys still reach the collection.
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void CollectionView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (auto* cell = current_ ? visible_.value(*current_) : nullptr)
        cell->setFocusedItem(true);
}

void CollectionView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The ring marks where the keys act: elsewhere, they don't.
    if (auto* cell = current_ ? visible_.value(*current_) : nullptr)
        cell->setFocusedItem(false);
}

void CollectionView::movePage(bool down)
{
    const int step = down ? Qt::Key_Down : Qt::Key_Up;
    if (!current_) {
        moveCurrent(step);
        return;
    }
    // Row by row until the next would lie more than a viewport's height from where it started.
    const qreal page = std::max(1, viewport()->height() - int(contentInsets_.top + contentInsets_.bottom));
    const qreal start = layout_.frameForItem(*current_).top();
    for (;;) {
        const IndexPath before = *current_;
        moveCurrent(step);
        if (!current_ || *current_ == before)
            return;
        if (std::abs(layout_.frameForItem(*current_).top() - start) > page) {
            setCurrentItem(before);
            return;
        }
    }
}

void CollectionView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (event->modifiers() & Qt::AltModifier) {
            // Alt+Left is "back": left to the screens above, as the scroll area would take it.
            event->ignore();
            return;
        }
        moveCurrent(event->key());
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        movePage(event->key() == Qt::Key_PageDown);
        event->accept();
        return;
    case Qt::Key_F10:
        if (!(event->modifiers() & Qt::ShiftModifier))
            break;
        [[fallthrough]]; // Shift+F10 is the menu key of keyboards without one
    case Qt::Key_Menu:
        if (current_) {
            openContextMenu(visualRect(*current_).center());
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current_) {
            selectItem(current_, true);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CollectionView::openContextMenu(const QPoint& viewportPos)
{
    if (!contextMenuProvider)
        return;
    if (const auto path = indexPathAt(viewportPos))
        if (auto menu = contextMenuProvider(*path)) {
            MenuView* view = MenuView::popup(*menu, viewport()->mapToGlobal(viewportPos), this);
            if (view && contextMenuShown)
                contextMenuShown(*path, view);
        }
}

std::optional<int> CollectionView::orthogonalSectionAt(const QPoint& viewportPos) const
{
    const int s = layout_.sectionAt(viewportPos.y() + contentOffset() - contentInsets_.top);
    if (s < 0 || layout_.section(s).layout.orthogonalScrolling == SectionLayout::Scrolling::None)
        return std::nullopt;
    return s;
}

void CollectionView::wheelEvent(QWheelEvent* event)
{
    // A sideways row takes horizontal wheel turns (and Shift+wheel) over it.
    if (auto section = orthogonalSectionAt(event->position().toPoint())) {
        int dx = event->angleDelta().x();
        if (dx == 0 && (event->modifiers() & Qt::ShiftModifier))
            dx = event->angleDelta().y();
        if (dx != 0) {
            const auto& g = layout_.section(*section);
            qreal step = dx / 120.0 * 60;
            if (g.layout.orthogonalScrolling == SectionLayout::Scrolling::ContinuousGroupLeadingBoundary)
                step = (dx > 0 ? 1 : -1) * (g.groupWidth + g.layout.interGroupSpacing); // a card per notch
            setSectionOffset(*section, sectionOffset(*section) - step);
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool CollectionView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            pressed_ = indexPathAt(e->position().toPoint());
            setFocus(Qt::MouseFocusReason);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && pressed_) {
            const auto path = indexPathAt(e->position().toPoint());
            if (path == pressed_) {
                setCurrentItem(path);
                selectItem(path, true);
            }
            pressed_.reset();
        }
        break;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CollectionView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    prepareLayout();
    layoutCells();
}

void CollectionView::scrollContentsBy(int, int)
{
    layoutCells();
    viewport()->update();
}

void CollectionView::paintEvent(QPaintEvent*)
{
    // Only list separators are drawn here; cells, headers and backgrounds are widgets.
    QPainter p(viewport());
    const QColor line = Theme::shared().palette().separator;
    for (auto it = visible_.cbegin(); it != visible_.cend(); ++it) {
        const IndexPath& path = it.key();
        const auto& g = layout_.section(path.section);
        if (!g.layout.isList || path.item == g.itemCount - 1)
            continue;
        const QRectF sep = layout_.separatorFrame(path).translated(0, contentInsets_.top - contentOffset());
        p.fillRect(QRectF(sep.left(), sep.bottom() - 1, sep.width(), 1), line);
    }
}

} // namespace ui
