#include "app/playlists/PlaylistsHeaderView.h"

#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>

namespace {
constexpr qreal spacing = 12;
constexpr qreal ruleHeight = 2;
constexpr qreal lineGap = 2;
constexpr qreal textInset = 12 + 8; // the grid's padding, then the header's own

QFont titleFont()
{
    QFont font = ui::Font::preferred(ui::TextStyle::Title2);
    font.setBold(true);
    return font;
}

QFont subtitleFont()
{
    return ui::Font::preferred(ui::TextStyle::Body);
}

QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}
} // namespace

PlaylistsHeaderView::PlaylistsHeaderView(QWidget* parent) : ui::CollectionReusableView(parent) {}

QString PlaylistsHeaderView::title(PlaylistSection::Kind kind)
{
    switch (kind) {
    case PlaylistSection::Kind::shared:
        return tr("Shared Playlists");
    case PlaylistSection::Kind::local:
        return tr("Local Playlists");
    case PlaylistSection::Kind::remote:
        return tr("Remote Playlists");
    case PlaylistSection::Kind::xtream:
        return tr("Xtream Codes");
    case PlaylistSection::Kind::portal:
        return tr("Stalker Portal");
    }
    return {};
}

std::optional<QString> PlaylistsHeaderView::subtitle(PlaylistSection::Kind kind)
{
    switch (kind) {
    case PlaylistSection::Kind::shared:
        return tr("Sync between devices");
    case PlaylistSection::Kind::local:
        return tr("For this device only and hidden from the TV");
    case PlaylistSection::Kind::remote:
        return tr("For the creator device only");
    case PlaylistSection::Kind::xtream:
    case PlaylistSection::Kind::portal:
        return std::nullopt;
    }
    return std::nullopt;
}

qreal PlaylistsHeaderView::height(PlaylistSection::Kind kind, bool topDivider)
{
    qreal total = QFontMetricsF(titleFont()).height();
    if (subtitle(kind))
        total += lineGap + QFontMetricsF(subtitleFont()).height();
    if (topDivider)
        total += ruleHeight + spacing;
    return total + spacing; // the grid's row spacing below the header
}

void PlaylistsHeaderView::configure(PlaylistSection::Kind kind, bool topDivider, qreal topPadding)
{
    kind_ = kind;
    topDivider_ = topDivider;
    topPadding_ = topPadding;
    setAccessibleName(title(kind));
    update();
}

void PlaylistsHeaderView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ui::Palette& palette = ui::Theme::shared().palette();
    qreal y = topPadding_;
    if (topDivider_) {
        // The rule runs past the grid's padding to the list's edges.
        p.fillRect(QRectF(0, y, width(), ruleHeight), QColor(142, 142, 147, qRound(255 * 0.15)));
        y += ruleHeight + spacing;
    }
    const QFontMetricsF titleMetrics(titleFont());
    const qreal textWidth = width() - 2 * textInset;
    p.setFont(titleFont());
    p.setPen(faded(palette.label, 0.8));
    p.drawText(QRectF(textInset, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(title(kind_), Qt::ElideRight, textWidth));
    y += titleMetrics.height() + lineGap;
    if (const auto sub = subtitle(kind_)) {
        const QFontMetricsF subtitleMetrics(subtitleFont());
        p.setFont(subtitleFont());
        p.setPen(faded(palette.secondaryLabel, 0.8));
        p.drawText(QRectF(textInset, y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   subtitleMetrics.elidedText(*sub, Qt::ElideRight, textWidth));
    }
}
