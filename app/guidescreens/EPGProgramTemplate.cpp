#include "app/guidescreens/EPGProgramTemplate.h"

#include "platform/text/DurationText.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include "app/guide/records/EPGProgramInfo.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace {
constexpr qreal spacing = 8;
constexpr qreal infoPadding = 5;
constexpr qreal infoSpacing = 4;
constexpr qreal barGap = 6;
constexpr qreal lineWidth = 4;

QFont timeFont() { return ui::Font::monospacedDigits(ui::Font::preferred(ui::TextStyle::Callout).pixelSize(), QFont::Medium); }
QFont calloutFont() { return ui::Font::preferred(ui::TextStyle::Callout); }
QFont durationFont()
{
    QFont font = calloutFont();
    font.setWeight(QFont::Medium);
    return font;
}
QFont chipFont() { return ui::Font::preferred(ui::TextStyle::Footnote); }
QFont replayFont()
{
    QFont font = ui::Font::preferred(ui::TextStyle::Footnote);
    font.setWeight(QFont::Medium);
    return font;
}
QString replayText() { return QCoreApplication::translate("EPGProgramView", "Replay"); }

qreal timeColumnWidth() { return QFontMetricsF(timeFont()).horizontalAdvance(QStringLiteral("00:00")); }

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}
} // namespace

std::optional<QUrl> EPGProgramTemplate::pictureURL(const EPG::Program& program)
{
    if (!program.programDetail || !program.programDetail->icon)
        return std::nullopt;
    const QUrl url(*program.programDetail->icon, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

EPGProgramTemplate::Layout EPGProgramTemplate::layout(const EPGProgramView& row, qreal width, const QDateTime& now)
{
    const EPG::ProgramInfo& info = row.program->programInfo;
    Layout layout;
    layout.rowTop = row.index == 0 ? leadInHeight + 1 : 0;

    const qreal timeWidth = timeColumnWidth();
    const qreal left = horizontalPadding + timeWidth + spacing;
    qreal right = width - horizontalPadding;
    if (EPGProgramView::showsReplay(info, row.seekable, now)) {
        const QFontMetricsF metrics(replayFont());
        const QSizeF size(metrics.horizontalAdvance(replayText()) + 20, metrics.height() + 10);
        layout.replay = QRectF(QPointF(right - size.width(), 0), size);
        right -= size.width() + spacing;
    }
    const qreal infoWidth = std::max<qreal>(0, right - left);

    qreal y = layout.rowTop + infoPadding;
    if (pictureURL(*row.program)) {
        const qreal pictureWidth = std::min(infoWidth, pictureHeight * 16.0 / 9.0);
        const qreal height = pictureWidth * 9.0 / 16.0;
        layout.picture = QRectF(left, y, pictureWidth, height);
        y += height + infoSpacing;
    }
    const qreal titleHeight = QFontMetricsF(calloutFont()).height();
    const bool playing = row.kind == EPGProgramView::Kind::playing;
    layout.titleLine = QRectF(left, y, infoWidth, titleHeight);
    if (playing)
        layout.bar = QRectF(left + 1, y + titleHeight + barGap, std::max<qreal>(0, infoWidth * 0.6 - 2), lineWidth);
    y += titleHeight + (playing ? barGap + lineWidth : 0);
    if (EPGProgramView::showsDescription(info, now)) {
        const QFontMetricsF metrics(calloutFont());
        const QRectF text = metrics.boundingRect(QRectF(0, 0, std::max<qreal>(1, infoWidth - 10), 1e6),
                                                 Qt::TextWordWrap | Qt::AlignLeft, info.desc);
        y += infoSpacing;
        layout.description = QRectF(left, y, infoWidth, text.height() + 10);
        y += text.height() + 10;
    }
    if (row.program->programDetail && !row.program->programDetail->categories.isEmpty()) {
        y += infoSpacing;
        const qreal height = QFontMetricsF(chipFont()).height() + 4;
        layout.categories = QRectF(left, y, infoWidth, height);
        y += height;
    }
    y += infoPadding;
    const qreal rowHeight = std::max(minimumHeight, y - layout.rowTop);
    layout.height = layout.rowTop + rowHeight;
    // The content column is centred in the row when the row is taller than its content.
    const qreal shift = (rowHeight - (y - layout.rowTop)) / 2;
    for (auto* rect : {&layout.picture, &layout.bar, &layout.description, &layout.categories}) {
        if (*rect)
            (*rect)->translate(0, shift);
    }
    layout.titleLine.translate(0, shift);
    layout.timeColumn = QRectF(horizontalPadding, layout.rowTop, timeWidth, rowHeight);
    if (layout.replay)
        layout.replay->moveTop(layout.rowTop + (rowHeight - layout.replay->height()) / 2);
    return layout;
}

QColor EPGProgramTemplate::stateColor(EPG::ProgramInfo::State state)
{
    const ui::Palette& palette = ui::Theme::shared().palette();
    switch (state) {
    case EPG::ProgramInfo::State::played:
        return palette.secondaryLabel;
    case EPG::ProgramInfo::State::playing:
        return ui::Theme::shared().accentColor();
    case EPG::ProgramInfo::State::notPlayYet:
        break;
    }
    return palette.label;
}

QColor EPGProgramTemplate::timeColor(EPG::ProgramInfo::State state)
{
    const ui::Palette& palette = ui::Theme::shared().palette();
    return state == EPG::ProgramInfo::State::played ? palette.secondaryLabel : withAlpha(palette.label, 0.7);
}

QColor EPGProgramTemplate::timelineColor()
{
    return QColor(0x88, 0x8F, 0xA3, int(255 * 0.15));
}

void EPGProgramTemplate::paint(QPainter& painter, const QRectF& rect, const EPGProgramView& row, const Layout& layout,
                               const QDateTime& now, const QImage* picture)
{
    const EPG::ProgramInfo& info = row.program->programInfo;
    const EPG::ProgramInfo::State state = info.state(now);
    const ui::Palette& palette = ui::Theme::shared().palette();
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal lineX = layout.timeColumn.center().x() - lineWidth / 2;
    if (row.index == 0) {
        painter.fillRect(QRectF(lineX, 0, lineWidth, leadInHeight), timelineColor());
        painter.fillRect(QRectF(0, leadInHeight, rect.width(), 1), palette.separator);
    }

    // The time between two segments of the timeline, so a day's rows join into one line.
    const QFont time = timeFont();
    const qreal textHeight = QFontMetricsF(time).height();
    const qreal textTop = layout.timeColumn.center().y() - textHeight / 2;
    painter.fillRect(QRectF(lineX, layout.timeColumn.top(), lineWidth, std::max<qreal>(0, textTop - 2 - layout.timeColumn.top())),
                     timelineColor());
    painter.fillRect(QRectF(lineX, textTop + textHeight + 2, lineWidth, std::max<qreal>(0, layout.timeColumn.bottom() - textTop - textHeight - 2)),
                     timelineColor());
    painter.setFont(time);
    painter.setPen(timeColor(state));
    painter.drawText(QRectF(layout.timeColumn.left() - 4, textTop, layout.timeColumn.width() + 8, textHeight), Qt::AlignCenter,
                     EPG::ProgramInfo::timeText(info.start));

    if (layout.picture) {
        const QPainterPath clip = ui::Shapes::continuousRoundedRect(*layout.picture, 4);
        painter.save();
        painter.setClipPath(clip);
        if (picture && !picture->isNull()) {
            const QSizeF fitted = QSizeF(picture->size()).scaled(layout.picture->size(), Qt::KeepAspectRatio);
            const QRectF target(layout.picture->center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.drawImage(target, *picture);
        } else {
            painter.fillPath(clip, withAlpha(palette.systemGray, 0.1));
        }
        painter.restore();
    }

    // Title on the left, duration on the right.
    const QFont callout = calloutFont();
    const QFont duration = durationFont();
    const QString durationText = platform::text::durationText(info.duration());
    const qreal durationWidth = QFontMetricsF(duration).horizontalAdvance(durationText);
    painter.setFont(duration);
    painter.setPen(withAlpha(palette.systemGray, 0.8));
    painter.drawText(layout.titleLine, Qt::AlignRight | Qt::AlignVCenter, durationText);
    painter.setFont(callout);
    painter.setPen(stateColor(state));
    const QRectF titleRect = layout.titleLine.adjusted(0, 0, -(durationWidth + spacing), 0);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(callout).elidedText(info.title, Qt::ElideRight, titleRect.width()));

    if (layout.bar) {
        const QPainterPath track = ui::Shapes::capsule(*layout.bar);
        painter.fillPath(track, palette.fill);
        const double total = info.duration();
        const double fraction = total > 0 ? EPGProgramView::barValue(info, now) / total : 0;
        if (fraction > 0) {
            QRectF filled = *layout.bar;
            filled.setWidth(layout.bar->width() * fraction);
            painter.fillPath(ui::Shapes::capsule(filled), ui::Theme::shared().accentColor());
        }
    }

    if (layout.description) {
        const QPainterPath box = ui::Shapes::continuousRoundedRect(*layout.description, 5);
        painter.fillPath(box, withAlpha(palette.systemGray, 0.1));
        painter.setPen(palette.label);
        painter.drawText(layout.description->adjusted(5, 5, -5, -5), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, info.desc);
    }

    if (layout.categories) {
        const QFont chip = chipFont();
        const QFontMetricsF metrics(chip);
        painter.setFont(chip);
        qreal x = layout.categories->left();
        painter.save();
        painter.setClipRect(*layout.categories);
        for (const QString& category : row.program->programDetail->categories) {
            if (x >= layout.categories->right())
                break;
            const QRectF chipRect(x, layout.categories->top(), metrics.horizontalAdvance(category) + 12, layout.categories->height());
            painter.fillPath(ui::Shapes::continuousRoundedRect(chipRect, 4), withAlpha(palette.systemGray, 0.1));
            painter.setPen(palette.systemGray);
            painter.drawText(chipRect, Qt::AlignCenter, category);
            x = chipRect.right() + 6;
        }
        painter.restore();
    }

    if (layout.replay) {
        const QPainterPath pill = ui::Shapes::capsule(*layout.replay);
        painter.fillPath(pill, withAlpha(ui::Theme::shared().accentColor(), 0.15));
        painter.setFont(replayFont());
        painter.setPen(ui::Theme::shared().accentColor());
        painter.drawText(*layout.replay, Qt::AlignCenter, replayText());
    }
    painter.restore();
}
