/*
 * Builds one tile as a poster above a text block of fixed height. The constructor works out the
 * thumbnail, the playlist line and the optional play time once, passes them to the two child
 * widgets and keeps the same strings for texts(). The text block is painted rather than made of
 * labels: each paint measures the fonts, gives the title the lines that the faint rows leave, and
 * places those rows right where the title ended.
 */
#include "app/browser/RecentGridItem.h"

#include "app/browser/M3UChannelPosterView.h"
#include "app/indexing/M3UChannelThumbnailURLs.h"

#include "platform/text/RelativeTime.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// The texts under the poster, painted: a title of limited lines above one or two faint lines.
class RecentTileText : public QWidget {
public:
    RecentTileText(QString title, QPair<QString, QString> playlist, std::optional<QString> played, int titleLines, QWidget* parent)
        : QWidget(parent), title_(std::move(title)), playlist_(std::move(playlist)), played_(std::move(played)), titleLines_(titleLines)
    {
        setFixedHeight(int(RecentGridItem::textHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const ui::Palette& palette = ui::Theme::shared().palette();
        QColor faint = palette.secondaryLabel;
        // Scales the alpha the palette colour already has instead of replacing it: 0.5 becomes
        // 0.3.
        faint.setAlphaF(faint.alphaF() * 0.6);
        const QFont small = ui::Font::system(14);
        const QFontMetricsF smallMetrics(small);
        const qreal smallLine = smallMetrics.height();
        const int faintLines = played_ ? 2 : 1;

        const QFont titleFont = ui::Font::preferred(ui::TextStyle::Subheadline);
        const QFontMetricsF titleMetrics(titleFont);
        // Whole title lines that fit above the faint rows. With 60 points, a small line of 17 and
        // a title spacing of 18, one faint row leaves 43 / 18, so 2 lines; two rows leave 26 / 18,
        // so 1.
        int lines = int((height() - faintLines * smallLine) / titleMetrics.lineSpacing());
        if (titleLines_ > 0)
            lines = qMin(lines, titleLines_);
        painter.setPen(palette.label);
        // At least one title line is asked for, even when large fonts leave no room by the count
        // above.
        const qreal titleBottom = paintTitle(painter, titleFont, qMax(1, lines));

        painter.setFont(small);
        painter.setPen(faint);
        const QString row = playlist_.first + QStringLiteral(" ") + playlist_.second;
        // Drawing at a point places the baseline there, so the ascent is added to the top of the
        // row.
        painter.drawText(QPointF(0, titleBottom + smallMetrics.ascent()), smallMetrics.elidedText(row, Qt::ElideRight, width()));
        if (played_)
            painter.drawText(QPointF(0, titleBottom + smallLine + smallMetrics.ascent()),
                             smallMetrics.elidedText(*played_, Qt::ElideRight, width()));
    }

private:
    // Lays the title out in at most `maxLines` lines, the last elided; returns where it ends.
    qreal paintTitle(QPainter& painter, const QFont& font, int maxLines) const
    {
        QTextLayout layout(title_, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const QFontMetricsF metrics(font);
        qreal y = 0;
        layout.beginLayout();
        for (int line = 0; line < maxLines; ++line) {
            QTextLine textLine = layout.createLine();
            if (!textLine.isValid())
                break;
            // Setting the width is what breaks the text, so it must come before the line's length
            // is read.
            textLine.setLineWidth(width());
            const int end = textLine.textStart() + textLine.textLength();
            // Only the last permitted line can be elided. With two lines and 50 characters, a
            // second line covering 20 to 40 ends short of 50, so everything from 20 on is redrawn
            // as one elided line.
            if (line == maxLines - 1 && end < title_.size()) {
                painter.setFont(font);
                // Collapses line breaks and runs of spaces, as the rest is drawn as a single line.
                const QString rest = title_.mid(textLine.textStart()).simplified();
                painter.drawText(QPointF(0, y + metrics.ascent()), metrics.elidedText(rest, Qt::ElideRight, width()));
            } else {
                // draw() adds the line's own position, so that is subtracted to land exactly at y.
                textLine.draw(&painter, QPointF(0, y - textLine.y()));
            }
            y += metrics.lineSpacing();
        }
        layout.endLayout();
        // A short title returns a smaller y, which moves the faint rows up beneath it.
        return y;
    }

    QString title_;
    QPair<QString, QString> playlist_;
    std::optional<QString> played_;
    int titleLines_;
};

} // namespace

RecentGridItem::RecentGridItem(const M3U::Recent& recent, Options options, ui::ImageLoader* loader, QWidget* parent)
    : QWidget(parent), poster_(new M3UChannelPosterView(this, loader))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(spacing));
    poster_->setContent(false, recent.channel, thumbnailURL(recent));
    column->addWidget(poster_);
    std::optional<QString> played;
    // The time row needs both a reference moment and a stored play date; without either, texts_
    // has three entries instead of four.
    if (options.now && recent.channel.datePlayed)
        played = platform::text::relativeText(*recent.channel.datePlayed, *options.now);
    const QPair<QString, QString> playlist = playlistLine(recent);
    texts_ = {recent.channel.title, playlist.first, playlist.second};
    if (played)
        texts_.append(*played);
    column->addWidget(new RecentTileText(recent.channel.title, playlist, played, options.titleLines, this));
}

QStringList RecentGridItem::texts() const
{
    return texts_;
}

std::optional<QUrl> RecentGridItem::thumbnailURL(const M3U::Recent& recent)
{
    const QList<QUrl> urls = M3U::thumbnailURLs(recent.channel, recent.playlist);
    if (urls.isEmpty())
        return std::nullopt;
    return urls.first();
}

QPair<QString, QString> RecentGridItem::playlistLine(const M3U::Recent& recent)
{
    // The index counts from zero and the shown number from one: index 0 reads "#1".
    return {recent.playlist.title, QStringLiteral("#") + QString::number(recent.channel.index + 1)};
}
