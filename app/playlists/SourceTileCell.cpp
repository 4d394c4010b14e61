/*
 * Draws a source tile by hand from its Face, with two child widgets on top: the menu button and a
 * spinner. setFace stores the new values and asks for a repaint, resizeEvent places the children,
 * and paintEvent lays out the text around the room they take. The bottom right corner is shared:
 * the spinner occupies it while the face is busy, the cloud symbol otherwise. The sizes in
 * resizeEvent and paintEvent therefore have to change together.
 */
#include "app/playlists/SourceTileCell.h"

#include "app/ui/CardActionButton.h"

#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QTextLayout>

namespace {
constexpr int spinnerSide = 22;
constexpr int cloudSide = 24;

// Opacity runs from 0 to 1 and is scaled to an alpha of 0 to 255: 0.6 gives 153, and 0.05 gives
// 12.75, rounded to 13.
QColor white(qreal opacity)
{
    return QColor(255, 255, 255, qRound(255 * opacity));
}

QFont styled(ui::TextStyle style, QFont::Weight weight)
{
    QFont made = ui::Font::preferred(style);
    made.setWeight(weight);
    return made;
}

// A narrow tile cannot hold a five-digit channel count or a long file name on one line: the
// detail goes on to a second line above the date, and only what that line cannot hold is elided.
QStringList detailLines(const QString& text, const QFont& font, qreal width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // One line is laid out because only the position of the first break is needed. The remainder
    // is measured and elided separately.
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    const int split = first.isValid() ? first.textLength() : 0;
    // Without a usable break inside the text, the whole of it becomes one elided line, so the
    // result never holds an empty second line from an unsplit text.
    if (split <= 0 || split >= text.size())
        return {metrics.elidedText(text, Qt::ElideRight, width)};
    // Trimming removes the space at the break: "12345 channels" split after the space becomes
    // "12345" and "channels".
    return {text.left(split).trimmed(), metrics.elidedText(text.mid(split).trimmed(), Qt::ElideRight, width)};
}
} // namespace

SourceTileCell::SourceTileCell(const QString& buttonLabel, const QString& buttonSymbol, QWidget* parent)
    : ui::CollectionViewCell(parent), button_(new CardActionButton(buttonLabel, buttonSymbol, [this] { openMenu(); }, this)),
      spinner_(new ui::SpinnerView(this))
{
    spinner_->setColor(QColor(Qt::white));
    spinner_->setFixedSize(spinnerSide, spinnerSide);
    spinner_->hide();
    // Clicking the button must not take keyboard focus away from the tiles, which are moved
    // between with the arrows.
    button_->setFocusPolicy(Qt::NoFocus);
}

void SourceTileCell::setFace(Face face)
{
    // An equal face ends here, so setting the same values repeatedly causes no repaint.
    if (face == face_)
        return;
    face_ = std::move(face);
    spinner_->setVisible(face_.busy);
    update();
}

void SourceTileCell::openMenu()
{
    if (!menu_)
        return;
    // The menu is requested anew at each press and may be absent, in which case nothing opens. It
    // is placed at the button's lower left corner, converted to screen coordinates.
    if (auto menu = menu_())
        ui::MenuView::popup(*menu, button_->mapToGlobal(QPoint(0, button_->height())), this);
}

void SourceTileCell::resizeEvent(QResizeEvent* event)
{
    ui::CollectionViewCell::resizeEvent(event);
    // The button's circle sits in the 32-point square the title row keeps free.
    const int slot = 32;
    // Half of the leftover space goes on each side: a button 28 wide is shifted by (32 - 28) / 2 =
    // 2 within the square.
    button_->move(width() - padding - slot + (slot - button_->width()) / 2, padding + (slot - button_->height()) / 2);
    spinner_->move(width() - padding - spinnerSide, height() - padding - spinnerSide);
}

void SourceTileCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(rect());
    const QPainterPath shape = ui::Shapes::continuousRoundedRect(card, cornerRadius);
    p.fillPath(shape, face_.background);
    if (face_.border)
        ui::Shapes::strokeInside(p, card, cornerRadius, white(0.05), 1);

    const QRectF content = card.adjusted(padding, padding, -padding, -padding);
    const QFont titleFont = styled(ui::TextStyle::Title3, QFont::Bold);
    const QFontMetricsF titleMetrics(titleFont);
    // The 32 here is the button's square from resizeEvent, which keeps a long title from running
    // under the button.
    const qreal titleWidth = content.width() - 32;
    p.setFont(titleFont);
    p.setPen(Qt::white);
    const qreal titleTop = content.top() + (32 - titleMetrics.height()) / 2;
    p.drawText(QRectF(content.left(), titleTop, titleWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(face_.title, Qt::ElideRight, titleWidth));

    const QFont detailFont = styled(ui::TextStyle::Callout, QFont::DemiBold);
    const QFont dateFont = styled(ui::TextStyle::Footnote, QFont::DemiBold);
    const QFontMetricsF detailMetrics(detailFont), dateMetrics(dateFont);
    // Room is kept for the corner symbol plus a gap of 8. With a content width of 136, the text
    // gets 104 beside the cloud and 106 beside the spinner.
    const qreal textWidth = content.width() - (face_.busy ? spinnerSide : cloudSide) - 8;
    const qreal dateTop = content.bottom() - dateMetrics.height();
    const QStringList details = detailLines(face_.detail, detailFont, textWidth);
    qreal detailTop = dateTop - 5 - details.size() * detailMetrics.height();
    p.setFont(detailFont);
    p.setPen(white(0.8));
    for (const QString& line : details) {
        p.drawText(QRectF(content.left(), detailTop, textWidth, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        detailTop += detailMetrics.height();
    }
    p.setFont(dateFont);
    p.setPen(white(0.6));
    p.drawText(QRectF(content.left(), dateTop, textWidth, dateMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               dateMetrics.elidedText(face_.date, Qt::ElideRight, textWidth));

    if (!face_.busy)
        if (auto symbol = ui::SymbolImage::named(face_.cloudSymbol))
            p.drawPixmap(QPointF(content.right() - cloudSide, content.bottom() - cloudSide),
                         symbol->withTint(white(0.6)).pixmap(cloudSide, devicePixelRatioF()));

    if (isFocusedItem()) {
        p.setPen(QPen(ui::Theme::shared().accentColor(), 2));
        p.setBrush(Qt::NoBrush);
        // A pen 2 wide covers 1 on either side of its path, so the path is inset by 1 to keep the
        // ring inside the tile. The radius shrinks by the same 1 to follow the card's corners.
        p.drawPath(ui::Shapes::continuousRoundedRect(card.adjusted(1, 1, -1, -1), cornerRadius - 1));
    }
}
