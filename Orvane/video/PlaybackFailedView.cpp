/*
 * Measures a message, sizes a dark rounded panel to it and paints both. setText lays the text out
 * at the full text width, derives panelSize_ from the result and resizes the widget. paintEvent
 * builds a fresh layout of the same text, at the width the widget has by then. Both go through
 * layoutText with messageFont, so measuring and painting break lines by the same rules.
 */
#include "Orvane/video/PlaybackFailedView.h"

#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/theme/Font.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {
constexpr int cornerRadius = 18;
// 280 - 2 * 12 leaves 256 for the text.
constexpr int textWidth = PlaybackFailedView::maximumWidth - 2 * PlaybackFailedView::horizontalPadding;

QFont messageFont() { return ui::Font::preferred(ui::TextStyle::Body); }

// Lines broken at words, or anywhere in a word longer than the panel, each centred.
QSizeF layoutText(QTextLayout& layout, qreal width)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0, widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, height);
}
} // namespace

PlaybackFailedView::PlaybackFailedView(QWidget* parent) : OSDFadingView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlaybackFailedView::setText(const QString& text)
{
    text_ = text;
    QTextLayout layout(text_, messageFont());
    const QSizeF natural = layoutText(layout, textWidth);
    // Rounding up keeps a line from wrapping anew when painted: a widest line of 100.3 gives a
    // panel of 101 + 24 = 125, and paintEvent gets the 101 back by taking off the same padding.
    panelSize_ = QSize(int(std::ceil(natural.width())) + 2 * horizontalPadding,
                       std::min(int(std::ceil(natural.height())) + 2 * verticalPadding, maximumHeight));
    resize(panelSize_);
    update();
}

void PlaybackFailedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(effectiveOpacity());
    painter.fillPath(ui::Shapes::continuousRoundedRect(rect(), cornerRadius), QColor(0, 0, 0, 153));
    QTextLayout layout(text_, messageFont());
    const qreal lineWidth = width() - 2 * horizontalPadding;
    layoutText(layout, lineWidth);
    // Whole lines only: a line cut through the middle reads as a rendering fault.
    const qreal room = height() - 2 * verticalPadding;
    painter.setPen(Qt::white);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // line.y() counts from the top of the text, as room does: 200 - 2 * 8 = 184 at the full
        // height. The half pixel lets a line through that overshoots by a rounding fraction.
        if (line.y() + line.height() > room + 0.5)
            break;
        line.draw(&painter, QPointF(horizontalPadding, verticalPadding));
    }
}

} // namespace orvane
