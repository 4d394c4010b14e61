#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGProgramInfo.h"

#include <QDateTime>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

// One row of the guide grid: a guide channel and, once read, its programmes, each with its cell
// computed once against the grid's start. Cells outside the visible window are neither laid out
// for painting nor painted.
struct EPGChannelRow {
    struct ProgramGeometry {
        EPG::ProgramInfo programInfo;
        QRectF programRect;

        // x from the start's distance to the grid's origin, width from the duration (0 when stop
        // is not after start), one cell high.
        static ProgramGeometry make(const QDateTime& originDate, EPG::ProgramInfo programInfo, QSizeF cellSize);
    };

    EPG::Channel channel;
    std::optional<std::vector<ProgramGeometry>> programs; // absent until read
    bool loading = false;

    // Whether a cell lies in the window [-offsetX, width - offsetX] (edges included).
    static bool isVisible(const QRectF& rect, qreal offsetX, qreal width)
    {
        return rect.right() >= -offsetX && rect.left() <= width - offsetX;
    }
    // The cells inside that window, in row order.
    std::vector<const ProgramGeometry*> visiblePrograms(qreal offsetX, qreal width) const;

    // Paints the visible cells of the row whose content starts at `origin`.
    void paint(QPainter& painter, QPointF origin, QSizeF cellSize, qreal offsetX, qreal width) const;
};
