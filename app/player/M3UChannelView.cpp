#include "app/player/M3UChannelView.h"

#include "app/player/ChannelLogoCache.h"
#include "app/player/PanelText.h"
#include "app/player/PlaylistViewModel.h"

#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QFontDatabase>
#include <QPainter>
#include <QStaticText>

M3UChannelView::M3UChannelView(ChannelLogoCache* logos, QObject* parent) : QStyledItemDelegate(parent), logos_(logos) {}

QFont M3UChannelView::rowFont()
{
    // Asked for on every row of every frame: the platform's fixed font is looked up once.
    static const QFont font = [] {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPixelSize(numberFontSize);
        return fixed;
    }();
    return font;
}

QRect M3UChannelView::numberRect(const QRect& row)
{
    static const int width = QFontMetrics(rowFont()).horizontalAdvance(QStringLiteral("000"));
    return QRect(row.left() + sideMargin, row.top() + rowInset, width, rowHeight);
}

void M3UChannelView::drawRowText(QPainter& painter, const QRect& area, const QString& text, bool elide) const
{
    // A list that slides or scrolls paints the same rows frame after frame: each row's text is
    // laid out (and elided) once, and later frames only draw its glyphs.
    const QString key = QString::number(elide ? area.width() : -1) + QChar(0) + text;
    QStaticText* laidOut = rowTexts_.object(key);
    if (!laidOut) {
        const QFontMetrics metrics(painter.font());
        laidOut = new QStaticText(elide ? metrics.elidedText(text, Qt::ElideRight, area.width()) : text);
        laidOut->setTextFormat(Qt::PlainText);
        laidOut->prepare(painter.transform(), painter.font());
        rowTexts_.insert(key, laidOut);
    }
    static const qreal lineHeight = [] {
        const QFontMetricsF metrics(rowFont());
        return metrics.ascent() + metrics.descent();
    }();
    painter.drawStaticText(QPointF(area.left(), area.top() + (area.height() - lineHeight) / 2), *laidOut);
}

QSize M3UChannelView::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Headers as tall as rows: every item has one height, which keeps the list's layout linear.
    return QSize(0, rowHeight + 2 * rowInset);
}

void M3UChannelView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.data(PlaylistViewModel::IsHeaderRole).toBool())
        paintHeader(*painter, option.rect, index.data(Qt::DisplayRole).toString());
    else
        paintChannel(*painter, option.rect, index);
    painter->restore();
}

void M3UChannelView::paintHeader(QPainter& painter, const QRect& rect, const QString& text) const
{
    QFont font = ui::Font::preferred(ui::TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(PanelText::secondary());
    const QRect area = rect.adjusted(sideMargin, 0, -sideMargin, -2);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
}

void M3UChannelView::paintChannel(QPainter& painter, const QRect& rect, const QModelIndex& index) const
{
    const ui::Theme& theme = ui::Theme::shared();
    const QColor foreground = theme.isDark() ? QColor(Qt::white) : theme.palette().label;
    const QRect line(rect.left() + sideMargin, rect.top() + rowInset, rect.width() - 2 * sideMargin, rowHeight);
    int trailing = line.right() + 1;

    // The logo (or its spinner) at the trailing edge, then the star before it.
    const QUrl logo = index.data(PlaylistViewModel::LogoURLRole).toUrl();
    if (logo.isValid() && logos_) {
        const auto state = logos_->state(logo);
        if (state == ChannelLogoCache::State::loaded) {
            const QImage image = logos_->image(logo);
            QSizeF size = QSizeF(image.size()).scaled(QSizeF(logoMaxWidth, rowHeight), Qt::KeepAspectRatio);
            const QRectF target(trailing - size.width(), line.top() + (rowHeight - size.height()) / 2, size.width(), size.height());
            painter.drawImage(target, image);
            trailing = int(target.left()) - 8;
        } else if (state == ChannelLogoCache::State::loading) {
            const QSizeF box(rowHeight * 0.8, rowHeight * 0.8);
            const QPointF centre(trailing - box.width() / 2, line.center().y() + 0.5);
            QColor gray = theme.palette().systemGray;
            for (int i = 0; i < ui::SpinnerView::defaultCount; ++i) {
                const auto spoke = ui::SpinnerView::spoke(i, ui::SpinnerView::defaultCount, box);
                gray.setAlphaF(ui::SpinnerView::opacity(i, ui::SpinnerView::defaultCount, 0));
                painter.setPen(QPen(gray, spoke.thickness, Qt::SolidLine, Qt::RoundCap));
                const QPointF direction(std::cos(spoke.angle), std::sin(spoke.angle));
                const QPointF middle = centre + spoke.centre;
                painter.drawLine(middle - direction * spoke.length / 2, middle + direction * spoke.length / 2);
            }
            trailing -= int(box.width()) + 8;
        }
    }
    if (index.data(PlaylistViewModel::IsFavoriteRole).toBool()) {
        if (auto star = ui::SymbolImage::named(QStringLiteral("star"))) {
            QColor pink(255, 45, 85);
            pink.setAlphaF(0.7);
            const int side = 18;
            const QRect target(trailing - side, line.top() + (rowHeight - side) / 2, side, side);
            painter.drawPixmap(target, star->withTint(pink).pixmap(side, painter.device()->devicePixelRatioF()));
            trailing = target.left() - 8;
        }
    }

    painter.setFont(rowFont());
    painter.setPen(foreground);
    const QRect number = numberRect(rect);
    const QString numberText = index.data(PlaylistViewModel::NumberTextRole).toString();
    const qreal opacity = numberOpacity ? numberOpacity(index) : (index.data(PlaylistViewModel::IsCurrentRole).toBool() ? 0.0 : 1.0);
    if (opacity > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        drawRowText(painter, number, numberText, false);
        painter.restore();
    }
    // The column holds three digits; a number of four or more pushes its title along, a space
    // after it, rather than running into it (the face is fixed: every digit is as wide).
    static const QFontMetrics fixed(rowFont());
    static const int digit = fixed.horizontalAdvance(u'0');
    static const int space = fixed.horizontalAdvance(u' ');
    const int titleLeft = std::max(number.right() + 1 + 8, number.left() + digit * int(numberText.size()) + space);
    const int titleWidth = std::max(0, trailing - 15 - titleLeft);
    drawRowText(painter, QRect(titleLeft, line.top(), titleWidth, rowHeight), index.data(Qt::DisplayRole).toString(), true);

    // The hairline covers the row's last line of pixels, filled rather than stroked.
    QColor separator = theme.palette().systemGray;
    separator.setAlphaF(0.15);
    painter.fillRect(QRect(line.left(), rect.bottom(), rect.right() + 1 - line.left(), 1), separator);
}
