#include "app/playlists/M3UPlaylistCard.h"

#include "app/ui/ParallaxEffect.h"
#include "platform/color/Color.h"
#include "platform/text/RelativeTime.h"
#include "platform/time/Clock.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal radius = 20;
constexpr QColor systemBlue{0x0A, 0x84, 0xFF};
} // namespace

M3UPlaylistCard::M3UPlaylistCard(M3U::Playlist playlist, QWidget* parent)
    : QWidget(parent), playlist_(std::move(playlist)), background_(new ParallaxEffect(4, 0.8, this)),
      content_(new ParallaxEffect(3, 0.8, this))
{
    setFixedSize(sizeHint());
    background_->setGeometry(rect());
    content_->setGeometry(rect());
    setAccessibleName(playlist_.title);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, &M3UPlaylistCard::render);
    render();
}

QColor M3UPlaylistCard::fill(qint64 color, bool dark)
{
    QColor base = color == 0 ? systemBlue : platform::color::Color::fromHex(color & 0xFFFFFF).toQColor();
    if (dark)
        base.setAlphaF(0.4);
    return base;
}

QString M3UPlaylistCard::channelsText() const
{
    return tr("%1 channels").arg(playlist_.configuration.numOfChannels);
}

QString M3UPlaylistCard::updatedText(const QDateTime& now) const
{
    return platform::text::relativeText(playlist_.updated, now);
}

void M3UPlaylistCard::showEvent(QShowEvent* event)
{
    render(); // the relative time is read each time the card comes on screen
    QWidget::showEvent(event);
}

void M3UPlaylistCard::render()
{
    const bool dark = ui::Theme::shared().isDark();
    const qreal ratio = devicePixelRatioF();
    // Each layer tilts the card with its clear room round it, so nothing it draws is cut.
    const auto canvas = [&] {
        QPixmap pixmap(size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        return pixmap;
    };

    QPixmap back = canvas();
    {
        QPainter p(&back);
        p.translate(tiltMargin, tiltMargin);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(cardSize)), radius, radius);
        p.fillPath(shape, fill(playlist_.color, dark));
        if (dark) {
            p.setPen(QPen(QColor(255, 255, 255, 13), 1));
            p.drawRoundedRect(QRectF(0.5, 0.5, cardSize.width() - 1, cardSize.height() - 1), radius, radius);
        }
    }
    background_->setPixmap(back);

    QPixmap front = canvas();
    {
        QPainter p(&front);
        p.translate(tiltMargin, tiltMargin);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRect area = QRect(QPoint(0, 0), cardSize).adjusted(10, 10, -10, -10);
        QFont title = ui::Font::preferred(ui::TextStyle::Title3);
        title.setBold(true);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QFontMetrics(title).elidedText(playlist_.title, Qt::ElideRight, area.width() * 2));
        QFont footnote = ui::Font::preferred(ui::TextStyle::Footnote);
        footnote.setWeight(QFont::DemiBold);
        QFont callout = ui::Font::preferred(ui::TextStyle::Callout);
        callout.setWeight(QFont::DemiBold);
        const int footnoteHeight = QFontMetrics(footnote).height();
        const int calloutHeight = QFontMetrics(callout).height();
        p.setPen(QColor(255, 255, 255, 153));
        p.setFont(footnote);
        p.drawText(QRect(area.left(), area.bottom() - footnoteHeight, area.width(), footnoteHeight), Qt::AlignLeft,
                   updatedText(platform::Clock::current()->now()));
        p.setPen(QColor(255, 255, 255, 204));
        p.setFont(callout);
        p.drawText(QRect(area.left(), area.bottom() - footnoteHeight - 4 - calloutHeight, area.width(), calloutHeight),
                   Qt::AlignLeft, channelsText());
    }
    content_->setPixmap(front);
}
