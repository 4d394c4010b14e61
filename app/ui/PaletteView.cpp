#include "app/ui/PaletteView.h"

#include "app/ui/PaletteColors.h"
#include "platform/ui/services/Haptic.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSet>

namespace {
constexpr int padding = 6;
constexpr int gap = 8;
} // namespace

PaletteView::PaletteView(int columnMinimum, int columnMaximum, const QList<QColor>& colors, std::function<QColor()> selection,
                         std::function<void(QColor)> select, QWidget* parent)
    : QWidget(parent), min_(std::max(8, columnMinimum)), max_(std::max(columnMinimum, columnMaximum)), colors_(distinct(colors)),
      selection_(std::move(selection)), select_(std::move(select))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
}

QList<QColor> PaletteView::distinct(const QList<QColor>& colors)
{
    QList<QColor> out;
    QSet<qint64> seen;
    for (const QColor& c : colors) {
        const qint64 id = PaletteColors::identity(c);
        if (!seen.contains(id)) {
            seen.insert(id);
            out.append(c);
        }
    }
    return out;
}

int PaletteView::columnsFor(int width) const
{
    const int inner = std::max(0, width - 2 * padding);
    return std::max(1, (inner + gap) / (min_ + gap));
}

int PaletteView::cell(int width) const
{
    const int columns = columnsFor(width);
    const int inner = std::max(0, width - 2 * padding);
    return std::clamp((inner - (columns - 1) * gap) / columns, 1, max_);
}

QRect PaletteView::swatchRect(int index) const
{
    const int columns = columnsFor(width());
    const int side = cell(width());
    const int rowWidth = columns * side + (columns - 1) * gap;
    const int left = (width() - rowWidth) / 2;
    return QRect(left + (index % columns) * (side + gap), padding + (index / columns) * (side + gap), side, side);
}

bool PaletteView::isSelected(int index) const
{
    if (!selection_ || index < 0 || index >= colors_.size())
        return false;
    const QColor selected = selection_();
    return selected.isValid() && PaletteColors::identity(selected) == PaletteColors::identity(colors_.at(index));
}

int PaletteView::heightForWidth(int width) const
{
    if (colors_.isEmpty())
        return 2 * padding;
    const int columns = columnsFor(width);
    const int rows = int((colors_.size() + columns - 1) / columns);
    return 2 * padding + rows * cell(width) + (rows - 1) * gap;
}

QSize PaletteView::sizeHint() const { return QSize(300, heightForWidth(300)); }

void PaletteView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < colors_.size(); ++i) {
        const QRectF r = swatchRect(i);
        if (isSelected(i)) {
            p.setPen(QPen(QColor(128, 128, 128, 128), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colors_.at(i));
        p.drawEllipse(r.adjusted(5, 5, -5, -5));
    }
}

void PaletteView::mouseReleaseEvent(QMouseEvent* event)
{
    for (int i = 0; i < colors_.size(); ++i)
        if (swatchRect(i).contains(event->position().toPoint())) {
            ui::Haptic::impact(ui::Haptic::Style::Rigid);
            if (select_)
                select_(colors_.at(i));
            update();
            return;
        }
}
