#include "app/guidescreens/EPGDaysListView.h"

#include "app/guidescreens/GuideDateTexts.h"

#include "platform/time/Clock.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QCoroTask>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace {
QFont dayTitleFont()
{
    QFont font = ui::Font::preferred(ui::TextStyle::Title2);
    font.setWeight(QFont::Bold);
    return font;
}
QFont dayDateFont()
{
    QFont font = ui::Font::preferred(ui::TextStyle::Headline);
    font.setWeight(QFont::Normal);
    return font;
}
qreal headerHeight() { return QFontMetricsF(dayTitleFont()).height() + 10; }
qreal closingPillHeight() { return QFontMetricsF(ui::Font::preferred(ui::TextStyle::Body)).height() + 20; }
constexpr qreal closingAbove = 20;
constexpr qreal closingBelow = 60;
constexpr QSize pictureSize{604, 340};
} // namespace

EPGDaysListView::EPGDaysListView(ui::ImageLoader* images, QWidget* parent)
    : QAbstractScrollArea(parent), images_(images ? images : &ui::ImageLoader::shared())
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    setFocusPolicy(Qt::StrongFocus);
    contextMenu_ = ui::ContextMenu::install(viewport(), [this](const QPoint& pos) { return menuAt(pos); });
}

QString EPGDaysListView::closingText() { return tr("No more programs"); }
QString EPGDaysListView::reminderTitle() { return tr("Add to Reminder"); }

void EPGDaysListView::setDays(std::vector<EPGProgramsDay> days)
{
    days_ = std::move(days);
    keyItem_.reset();
    relayout();
}

void EPGDaysListView::setCurrent(const std::optional<EPG::Program>& current)
{
    current_ = current;
    relayout();
}

void EPGDaysListView::setSeekable(bool seekable)
{
    seekable_ = seekable;
    relayout();
}

void EPGDaysListView::refresh()
{
    relayout();
}

EPGProgramView EPGDaysListView::rowView(const Item& item) const
{
    const EPG::Program& program = days_[item.day].programs[item.program];
    return {&program, item.program, seekable_, EPGProgramView::kindFor(program, current_)};
}

void EPGDaysListView::relayout()
{
    const QDateTime now = platform::Clock::current()->now();
    const qreal width = viewport()->width();
    items_.clear();
    qreal y = 0;
    for (int d = 0; d < int(days_.size()); ++d) {
        items_.push_back({Item::Kind::header, d, 0, y, headerHeight(), {}});
        y += headerHeight();
        for (int p = 0; p < int(days_[d].programs.size()); ++p) {
            Item item{Item::Kind::program, d, p, y, 0, {}};
            item.layout = EPGProgramTemplate::layout(rowView(item), width, now);
            item.height = item.layout.height;
            y += item.height;
            items_.push_back(std::move(item));
        }
    }
    if (!days_.empty()) {
        const qreal height = closingAbove + closingPillHeight() + closingBelow;
        items_.push_back({Item::Kind::closing, 0, 0, y, height, {}});
        y += height;
    }
    contentHeight_ = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(contentHeight_)) - viewport()->height()));
    viewport()->update();
}

void EPGDaysListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    if (pendingScroll_ && viewport()->height() > 0)
        scrollToRow(*pendingScroll_);
}

void EPGDaysListView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (pendingScroll_) {
        relayout();
        scrollToRow(*pendingScroll_);
    }
}

qreal EPGDaysListView::contentOffset() const
{
    return verticalScrollBar()->value();
}

const EPGDaysListView::Item* EPGDaysListView::itemAt(qreal contentY) const
{
    auto it = std::upper_bound(items_.begin(), items_.end(), contentY, [](qreal y, const Item& item) { return y < item.top; });
    if (it == items_.begin())
        return nullptr;
    --it;
    return contentY < it->top + it->height ? &*it : nullptr;
}

std::optional<QRectF> EPGDaysListView::rowRect(const QDateTime& start) const
{
    for (const Item& item : items_) {
        if (item.kind == Item::Kind::program && days_[item.day].programs[item.program].programInfo.start == start)
            return QRectF(0, item.top, viewport()->width(), item.height);
    }
    return std::nullopt;
}

void EPGDaysListView::scrollToRow(const QDateTime& start)
{
    if (!isVisible() || viewport()->height() <= 0) {
        pendingScroll_ = start;
        return;
    }
    pendingScroll_.reset();
    if (const auto rect = rowRect(start))
        verticalScrollBar()->setValue(int(rect->top()));
}

void EPGDaysListView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(viewport());
    const ui::Palette& palette = ui::Theme::shared().palette();
    const QDateTime now = platform::Clock::current()->now();
    const qreal offset = contentOffset();
    const qreal width = viewport()->width();
    lastPainted_ = 0;

    auto it = std::upper_bound(items_.begin(), items_.end(), offset, [](qreal y, const Item& item) { return y < item.top; });
    if (it != items_.begin())
        --it;
    for (; it != items_.end() && it->top < offset + viewport()->height(); ++it) {
        const Item& item = *it;
        const QRectF rect(0, item.top - offset, width, item.height);
        switch (item.kind) {
        case Item::Kind::header: {
            const EPGProgramsDay& day = days_[item.day];
            const QRectF inner = rect.adjusted(EPGProgramTemplate::horizontalPadding, 5, -EPGProgramTemplate::horizontalPadding, -5);
            painter.setPen(palette.label);
            painter.setFont(dayTitleFont());
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, GuideDateTexts::dayTitle(day.start, now));
            painter.setFont(dayDateFont());
            painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, day.formatted);
            break;
        }
        case Item::Kind::program: {
            const EPGProgramView row = rowView(item);
            const QImage* picture = nullptr;
            if (item.layout.picture) {
                const QUrl url = *EPGProgramTemplate::pictureURL(*row.program);
                auto found = pictures_.constFind(url);
                if (found != pictures_.constEnd())
                    picture = &found.value();
                else
                    loadPicture(url);
            }
            EPGProgramTemplate::paint(painter, rect, row, item.layout, now, picture);
            // The last row of a day is separated across the whole width, the others from the
            // timeline on.
            const bool lastOfDay = item.program + 1 == int(days_[item.day].programs.size());
            const qreal inset = lastOfDay ? 0 : EPGProgramTemplate::separatorInset;
            painter.fillRect(QRectF(inset, rect.bottom() - 0.5, width - inset, 0.5), palette.separator);
            if (keyItem_ == size_t(it - items_.begin()) && hasFocus()) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(ui::Theme::shared().accentColor(), 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(rect.adjusted(2, 2, -2, -2), 8, 8);
                painter.restore();
            }
            ++lastPainted_;
            break;
        }
        case Item::Kind::closing: {
            const QFont font = ui::Font::preferred(ui::TextStyle::Body);
            const qreal textWidth = QFontMetricsF(font).horizontalAdvance(closingText());
            const QRectF pill((width - textWidth - 20) / 2, rect.top() + closingAbove, textWidth + 20, closingPillHeight());
            QColor fill = palette.systemGray;
            fill.setAlphaF(0.2);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(ui::Shapes::capsule(pill), fill);
            painter.setFont(font);
            painter.setPen(palette.systemGray);
            painter.drawText(pill, Qt::AlignCenter, closingText());
            break;
        }
        }
    }
}

void EPGDaysListView::loadPicture(const QUrl& url)
{
    if (loading_.contains(url))
        return;
    loading_.insert(url);
    [](QPointer<EPGDaysListView> self, ui::ImageLoader* loader, QUrl address) -> QCoro::Task<> {
        QImage image;
        try {
            auto loading = loader->load(address, pictureSize);
            image = co_await loading;
        } catch (const std::exception&) {
            // The grey box stays.
        }
        if (!self || image.isNull())
            co_return;
        self->pictures_.insert(address, image);
        self->viewport()->update();
    }(QPointer<EPGDaysListView>(this), images_, url);
}

void EPGDaysListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF pos = event->position();
        if (const Item* item = itemAt(pos.y() + contentOffset()); item && item->kind == Item::Kind::program && item->layout.replay) {
            const QRectF replay = item->layout.replay->translated(0, item->top - contentOffset());
            if (replay.contains(pos) && onReplay) {
                onReplay(days_[item->day].programs[item->program]);
                return;
            }
        }
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void EPGDaysListView::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const std::optional<size_t> key = keyItem_ && *keyItem_ < items_.size() ? keyItem_ : std::nullopt;
    const Item* row = key ? &items_[*key] : nullptr;
    const QPoint rowCentre = row ? QPoint(viewport()->width() / 2, int(row->top - contentOffset() + row->height / 2)) : QPoint();
    if (plain && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        moveKeyItem(event->key() == Qt::Key_Down ? 1 : -1);
    } else if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        // The page keys scroll as in any scrolling view; Home and End go to the ends.
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(event->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
    } else if (row && (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier))) {
        contextMenu_->open(rowCentre);
    } else if (row && plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && row->layout.replay) {
        if (onReplay)
            onReplay(days_[row->day].programs[row->program]);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void EPGDaysListView::moveKeyItem(int step)
{
    const qreal offset = contentOffset();
    std::optional<size_t> next;
    if (!keyItem_ || *keyItem_ >= items_.size()) { // the first key picks the first row in view
        for (size_t i = 0; i < items_.size() && !next; ++i)
            if (items_[i].kind == Item::Kind::program && items_[i].top + items_[i].height > offset)
                next = i;
    } else {
        for (size_t i = *keyItem_ + step; i < items_.size() && !next; i += step)
            if (items_[i].kind == Item::Kind::program)
                next = i;
    }
    if (!next)
        return;
    keyItem_ = next;
    const Item& item = items_[*next];
    QScrollBar* bar = verticalScrollBar();
    if (item.top < offset)
        bar->setValue(int(item.top));
    else if (item.top + item.height > offset + viewport()->height())
        bar->setValue(int(std::ceil(item.top + item.height - viewport()->height())));
    viewport()->update();
}

void EPGDaysListView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void EPGDaysListView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

std::optional<ui::Menu> EPGDaysListView::menuAt(const QPoint& viewportPos)
{
    const Item* item = itemAt(viewportPos.y() + contentOffset());
    if (!item || item->kind != Item::Kind::program)
        return std::nullopt;
    const EPGProgramView row = rowView(*item);
    if (row.kind == EPGProgramView::Kind::playing)
        return std::nullopt; // the playing row has no menu
    ui::Menu menu;
    ui::MenuAction add;
    add.title = reminderTitle();
    add.image = QStringLiteral("bell.badge");
    add.handler = [this, program = *row.program] {
        if (onAddReminder)
            onAddReminder(program);
    };
    menu.children.append(add);
    return menu;
}
