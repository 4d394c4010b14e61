/*
 * Shows one guide channel as a list row: a tile at the left, the title with a progress bar on the
 * first line and the programme's title on the second. configure() stores the values and sets up
 * the logo, which is a child widget; paintEvent() draws all the rest from those values. Progress
 * is worked out from the clock at each paint, so a plain update() is enough to move the bar.
 */
#include "app/guidescreens/EPGChannelView.h"

#include "app/guidescreens/EPGProgramView.h"
#include "app/guidescreens/FormattedIndexText.h"

#include "app/model/AttributeKeys.h"

#include "platform/time/Clock.h"
#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal padding = 12;
constexpr qreal barWidth = 60;

// Turns text from a playlist or guide into an address to load. Strict parsing refuses malformed
// text, and a relative path or a local file address gives nothing because it lacks a web scheme or
// a host.
std::optional<QUrl> webURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}
} // namespace

EPGChannelView::EPGChannelView(ui::ImageLoader* images, QWidget* parent) : ui::CollectionViewCell(parent)
{
    logo_ = new ui::RemoteImageView(this, images);
    logo_->setContentMode(ui::RemoteImageView::ContentMode::AspectFit);
    logo_->setAnimates(true);
    // Stays hidden until configure() finds an address to show.
    logo_->hide();
}

std::optional<QUrl> EPGChannelView::logoURL(const EPGChannelPair& pair)
{
    // A paired row never falls back to the guide's icon: when the playlist logo is absent or
    // unusable, the result is empty.
    if (pair.m3u) {
        const QString* logo = pair.m3u->attributes.lookup(M3U::AttributeKey::tvgLogo);
        return logo ? webURL(*logo) : std::nullopt;
    }
    return pair.epg.icon ? webURL(*pair.epg.icon) : std::nullopt;
}

bool EPGChannelView::showsNumberTile(const EPGChannelPair& pair)
{
    // A paired row keeps its (possibly empty) logo tile: its number is in its title.
    return !pair.m3u && !logoURL(pair);
}

void EPGChannelView::configure(int index, const EPGChannelPair& pair, const std::optional<EPG::ProgramInfo>& program)
{
    // Must be compared before `pair_` is overwritten. When only the programme or the row number
    // changed, the logo is left alone instead of being set again.
    const bool samePair = pair_ && pair_->epg.id == pair.epg.id && pair_->m3u == pair.m3u;
    index_ = index;
    pair_ = pair;
    program_ = program;
    if (!samePair) {
        const auto url = logoURL(pair);
        if (url)
            logo_->setUrl(*url);
        // Hides the logo of the previous channel when a reused cell gets a pair without one.
        logo_->setVisible(url.has_value());
        logo_->setGeometry(tileRect().adjusted(5, 5, -5, -5).toRect());
    }
    update();
}

// Only the programme is dropped. The pair stays so that the next configure() can tell whether the
// logo already fits.
void EPGChannelView::prepareForReuse()
{
    program_.reset();
}

void EPGChannelView::resizeEvent(QResizeEvent* event)
{
    ui::CollectionViewCell::resizeEvent(event);
    // The tile is centred vertically, so its position follows the height. The inset of 5 on each
    // side leaves 32 of the tile's 42 units for the logo.
    logo_->setGeometry(tileRect().adjusted(5, 5, -5, -5).toRect());
}

QRectF EPGChannelView::tileRect() const
{
    return QRectF(padding, (height() - tileSide) / 2.0, tileSide, tileSide);
}

QString EPGChannelView::titleText() const
{
    if (!pair_)
        return {};
    // A paired row is numbered by its place in the playlist, so a search that shortens the list
    // does not renumber it; the numbered tile uses the row's shown place instead.
    if (pair_->m3u)
        return FormattedIndexText::format(pair_->m3u->index + 1) + u' ' + pair_->m3u->title;
    return pair_->epg.displayName;
}

QString EPGChannelView::programText() const
{
    // The same text shows while the programme has not been read yet and when a read found none.
    return program_ ? program_->title : tr("No Program");
}

double EPGChannelView::progressValue() const
{
    return program_ ? EPGProgramView::barValue(*program_, platform::Clock::current()->now()) : 0;
}

void EPGChannelView::paintEvent(QPaintEvent* event)
{
    ui::CollectionViewCell::paintEvent(event);
    if (!pair_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::Palette& palette = ui::Theme::shared().palette();

    const QRectF tile = tileRect();
    if (showsNumberTile(*pair_)) {
        FormattedIndexText{FormattedIndexText::format(index_ + 1)}.paint(painter, tile);
    } else {
        // Only the background is painted here; the logo widget, being a child, appears on top of
        // it.
        ui::MaterialPainter::paint(painter, ui::Shapes::continuousRoundedRect(tile, 8), ui::Material::UltraThin, true);
    }

    const qreal left = tile.right() + 8;
    const qreal right = width() - padding;
    const QFont titleFont = ui::Font::preferred(ui::TextStyle::Body);
    const QFont programFont = ui::Font::preferred(ui::TextStyle::Subheadline);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal programHeight = QFontMetricsF(programFont).height();
    const qreal top = (height() - titleHeight - 2 - programHeight) / 2;

    // The bar is 4 high and centred on the title line, not on the whole row.
    const QRectF bar(right - barWidth, top + (titleHeight - 4) / 2, barWidth, 4);
    painter.fillPath(ui::Shapes::capsule(bar), palette.fill);
    const double total = program_ ? program_->duration() : 0;
    // The test of `total` guards the division below. At 900 seconds into a 3600-second programme
    // the filled part is 60 * 900 / 3600 = 15 wide.
    if (total > 0 && progressValue() > 0) {
        QRectF filled = bar;
        filled.setWidth(bar.width() * progressValue() / total);
        painter.fillPath(ui::Shapes::capsule(filled), ui::Theme::shared().accentColor());
    }

    painter.setFont(titleFont);
    painter.setPen(palette.label);
    // The title ends 8 before the bar, while the programme line below has no bar beside it and
    // runs to the right padding.
    const QRectF titleRect(left, top, bar.left() - 8 - left, titleHeight);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(titleText(), Qt::ElideRight, titleRect.width()));

    QColor secondary = palette.secondaryLabel;
    // Scales the palette's own alpha, so a colour that is already translucent becomes fainter
    // rather than being set to a fixed 0.8.
    secondary.setAlphaF(secondary.alphaF() * 0.8);
    painter.setFont(programFont);
    painter.setPen(secondary);
    const QRectF programRect(left, top + titleHeight + 2, right - left, programHeight);
    painter.drawText(programRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(programFont).elidedText(programText(), Qt::ElideRight, programRect.width()));
}
