/*
 * Lays out and paints one row of the guide grid on a time scale where one cell width stands for an
 * hour. Each programme's rectangle is computed relative to the row and the grid's origin; painting
 * picks the rectangles that meet the visible window and shifts them to the row's place on the
 * painter.
 */
#include "app/guidescreens/EPGChannelRow.h"

#include "app/guidescreens/GuideDateTexts.h"
#include "app/guidescreens/TimeGridView.h"

#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>

// With cells 200 wide, a programme that starts 2 hours after the origin and lasts 90 minutes gets
// x = 400 and width = 300. One that starts before the origin gets a negative x. The row's vertical
// position is not included: y stays 0 until paint() translates the rectangle.
EPGChannelRow::ProgramGeometry EPGChannelRow::ProgramGeometry::make(const QDateTime& originDate, EPG::ProgramInfo programInfo,
                                                                   QSizeF cellSize)
{
    const double fromOrigin = double(originDate.msecsTo(programInfo.start)) / 1000.0;
    const double duration = double(programInfo.start.msecsTo(programInfo.stop)) / 1000.0;
    const qreal x = fromOrigin / 3600.0 * cellSize.width();
    const qreal width = duration <= 0 ? 0 : duration / 3600.0 * cellSize.width();
    return {std::move(programInfo), QRectF(x, 0, width, cellSize.height())};
}

// The pointers aim into `programs`, so they hold only until that vector is changed or destroyed.
// Every programme is tested, so the result does not depend on their being sorted.
std::vector<const EPGChannelRow::ProgramGeometry*> EPGChannelRow::visiblePrograms(qreal offsetX, qreal width) const
{
    std::vector<const ProgramGeometry*> shown;
    if (!programs)
        return shown;
    for (const ProgramGeometry& program : *programs) {
        if (isVisible(program.programRect, offsetX, width))
            shown.push_back(&program);
    }
    return shown;
}

void EPGChannelRow::paint(QPainter& painter, QPointF origin, QSizeF cellSize, qreal offsetX, qreal width) const
{
    const ui::Palette& palette = ui::Theme::shared().palette();
    QFont timeFont = ui::Font::preferred(ui::TextStyle::Caption1);
    timeFont.setWeight(QFont::DemiBold);
    QFont titleFont = ui::Font::preferred(ui::TextStyle::Body);
    titleFont.setStretch(QFont::Condensed);
    const QFontMetricsF timeMetrics(timeFont);
    const QFontMetricsF titleMetrics(titleFont);
    for (const ProgramGeometry* program : visiblePrograms(offsetX, width)) {
        const QRectF cell = program->programRect.translated(origin);
        const QRectF text = cell.adjusted(3, 0, -2, 0);
        // Centres the two text lines as one block: a cell 60 high with lines of 14 and 20 starts
        // them 13 below its top.
        const qreal top = cell.top() + (cellSize.height() - timeMetrics.height() - titleMetrics.height()) / 2;
        painter.save();
        // Keeps the text of a short programme from running into the next cell; intersecting
        // preserves a clip the caller has already set.
        painter.setClipRect(cell, Qt::IntersectClip);
        painter.setFont(timeFont);
        painter.setPen(palette.tertiaryLabel);
        painter.drawText(QRectF(text.left(), top, text.width(), timeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         GuideDateTexts::time(program->programInfo.start));
        painter.setFont(titleFont);
        painter.setPen(palette.label);
        painter.drawText(QRectF(text.left(), top + timeMetrics.height(), text.width(), titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, program->programInfo.title);
        painter.restore();
        // Drawn after restore(), so the cell's clip no longer applies. The half-unit inset centres
        // the 1-wide line inside the cell's edge.
        painter.setPen(QPen(TimeGridView::borderColor(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
