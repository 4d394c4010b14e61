#pragma once

#include "app/guidescreens/EPGProgramView.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QUrl>

#include <optional>

class QPainter;

// How one programme row is laid out and painted: a time column on the day's timeline, then the
// picture, the title line with the duration (and the playing row's bar), the description of a
// programme on now and the category chips, and "Replay" for an ended programme of a seekable list.
// Rows are painted, not built from widgets, so a day of thousands of programmes stays cheap.
class EPGProgramTemplate {
public:
    static constexpr qreal horizontalPadding = 12;
    static constexpr qreal minimumHeight = 48;
    static constexpr qreal leadInHeight = 24;
    static constexpr qreal pictureHeight = 170;
    static constexpr qreal separatorInset = 64;

    struct Layout {
        qreal height = 0;     // the lead-in and divider included
        qreal rowTop = 0;     // where the row itself starts (below the lead-in)
        QRectF timeColumn;
        std::optional<QRectF> picture;
        QRectF titleLine;
        std::optional<QRectF> bar;
        std::optional<QRectF> description;
        std::optional<QRectF> categories;
        std::optional<QRectF> replay;
    };

    // The picture address of a programme: its detail's icon when that parses as a URL.
    static std::optional<QUrl> pictureURL(const EPG::Program& program);

    static Layout layout(const EPGProgramView& row, qreal width, const QDateTime& now);
    // `picture` is the loaded picture, if any (a grey box shows until then).
    static void paint(QPainter& painter, const QRectF& rect, const EPGProgramView& row, const Layout& layout,
                      const QDateTime& now, const QImage* picture);

    // The colours of a state: title and time.
    static QColor stateColor(EPG::ProgramInfo::State state);
    static QColor timeColor(EPG::ProgramInfo::State state);
    static QColor timelineColor();
};
