#pragma once

#include "app/guidescreens/EPGProgramTemplate.h"
#include "app/guidescreens/EPGProgramsDay.h"

#include "platform/ui/menu/Menu.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace ui {
class ContextMenu;
class ImageLoader;
} // namespace ui

// The scrolling body of a programme list: a header per day (its title and date), the day's
// programme rows, and a closing "No more programs" row. Painted from a layout that is computed
// once per width (and again when the programme on now moves), so a list of thousands of
// programmes scrolls without a widget per row. Right-click or press-and-hold on a row other than
// the playing one offers "Add to Reminder".
class EPGDaysListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Item {
        enum class Kind { header, program, closing };
        Kind kind = Kind::header;
        int day = 0;
        int program = 0; // within its day
        qreal top = 0;
        qreal height = 0;
        EPGProgramTemplate::Layout layout; // programme rows only
    };

    explicit EPGDaysListView(ui::ImageLoader* images = nullptr, QWidget* parent = nullptr);

    void setDays(std::vector<EPGProgramsDay> days);
    const std::vector<EPGProgramsDay>& days() const { return days_; }
    void setCurrent(const std::optional<EPG::Program>& current);
    void setSeekable(bool seekable);
    // Lays out again against the clock's now and repaints (what the list's tick does).
    void refresh();

    const std::vector<Item>& items() const { return items_; }
    // The row of a programme (by its start, the identity rows carry), in content coordinates.
    std::optional<QRectF> rowRect(const QDateTime& start) const;
    // Brings that row to the top, without animation.
    void scrollToRow(const QDateTime& start);
    qreal contentOffset() const;
    // The rows painted by the last paint (visible ones only).
    int lastPaintedRowCount() const { return lastPainted_; }
    // The programme row the keys are on (an index into items()), shown by a ring while the list
    // has the keys: the arrows move it, the Menu key or Shift+F10 opens its menu, Return replays it.
    std::optional<size_t> keyItem() const { return keyItem_; }

    std::function<void(const EPG::Program&)> onAddReminder;
    std::function<void(const EPG::Program&)> onReplay;

    static QString closingText();
    static QString reminderTitle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void relayout();
    const Item* itemAt(qreal contentY) const;
    EPGProgramView rowView(const Item& item) const;
    void loadPicture(const QUrl& url);
    std::optional<ui::Menu> menuAt(const QPoint& viewportPos);
    void moveKeyItem(int step);

    ui::ImageLoader* images_;
    std::vector<EPGProgramsDay> days_;
    std::optional<EPG::Program> current_;
    bool seekable_ = false;
    std::vector<Item> items_;
    qreal contentHeight_ = 0;
    QHash<QUrl, QImage> pictures_;
    QSet<QUrl> loading_;
    int lastPainted_ = 0;
    std::optional<QDateTime> pendingScroll_; // asked before the view had its size
    std::optional<size_t> keyItem_;
    ui::ContextMenu* contextMenu_ = nullptr;
};
