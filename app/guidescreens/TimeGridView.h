#pragma once

#include "app/guide/records/EPGGuide.h"

#include <QAbstractScrollArea>
#include <QPointF>

#include <functional>
#include <optional>

// A time grid with a frozen corner, a frozen header column and a frozen hour row that follow the
// body as it scrolls (wheel, Shift+wheel sideways, arrow and page keys, drag). One column per
// hour from the range's lower bound, one row per element. It knows nothing of programmes: it
// paints its frame and asks for each visible row's content. Hour labels and headers are painted.
class TimeGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Metrics {
        qreal rowHeaderWidth = 100;
        qreal cellWidth = 300;
        qreal cellHeight = 50;
    };

    explicit TimeGridView(Metrics metrics, QWidget* parent = nullptr);

    // The hours a range spans, rounded up: a part of an hour gets its own column.
    static int hourCount(const EPG::DateRange& range);

    void setRange(const EPG::DateRange& range);
    void setRowCount(int rows);
    const Metrics& metrics() const { return metrics_; }
    int columns() const { return columns_; }
    int rowCount() const { return rows_; }
    // The origin of the body's content relative to the body's top left (x, y <= 0 once scrolled).
    QPointF offset() const;
    void scrollTo(QPointF contentOrigin);
    QSizeF bodySize() const;

    std::function<QString(int row)> rowHeader;
    // Paints row `row` whose content starts at `origin` (viewport coordinates), clipped to the body.
    std::function<void(QPainter& painter, int row, QPointF origin, QSizeF bodySize)> paintRow;
    // The rows about to be painted, first and last included.
    std::function<void(int first, int last)> rowsShown;

    static QColor borderColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateRanges();

    Metrics metrics_;
    std::optional<EPG::DateRange> range_;
    int columns_ = 0;
    int rows_ = 0;
    std::optional<QPoint> dragFrom_;
    QPoint dragStartValues_;
};
