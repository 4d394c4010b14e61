/*
 * Turns a row number into a padded string and draws that string on a coloured tile. The colour is
 * worked out from the text itself, so paint() needs nothing but formatIndex.
 */
#include "app/guidescreens/FormattedIndexText.h"

#include "app/ui/PaletteColors.h"

#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QString FormattedIndexText::format(qint64 number)
{
    // The width counts the sign: 7 gives "007", -5 gives "-05".
    return QString::asprintf("%03lld", static_cast<long long>(number));
}

QColor FormattedIndexText::tileColor(const QString& formatIndex)
{
    // An optional sign, then digits only: no spaces, no other base; an overflow reads as 0.
    const qsizetype digitsFrom = formatIndex.startsWith(u'+') || formatIndex.startsWith(u'-') ? 1 : 0;
    const bool plain = formatIndex.size() > digitsFrom &&
                       std::all_of(formatIndex.begin() + digitsFrom, formatIndex.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    qint64 number = plain ? formatIndex.toLongLong(&ok, 10) : 0;
    if (!ok)
        number = 0;
    const QList<QColor>& palette = PaletteColors::paletteColors();
    // The remainder takes the number's sign: with 10 colours, 12 picks entry 2, -3 falls to gray
    // and -10 gives 0, a normal entry. The palette must not be empty, or this divides by zero.
    const qint64 remainder = number % palette.size();
    if (remainder < 0)
        return ui::Theme::shared().palette().systemGray;
    return palette[remainder];
}

void FormattedIndexText::paint(QPainter& painter, const QRectF& rect) const
{
    // Hands the painter back with the font, pen and render hint the caller had set.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath tile = ui::Shapes::continuousRoundedRect(rect, 8);
    painter.fillPath(tile, tileColor(formatIndex));
    QFont font = ui::Font::preferred(ui::TextStyle::Headline);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, formatIndex);
    painter.restore();
}
