/*
 * Paints one card and keeps its data in step with the guide database. load() runs a coroutine that
 * fills tvg_, guide_, guideTVGs_ and numberOfChannels_, then repaints; statusLines(), indicator()
 * and paintEvent() derive what they show from those fields at the moment they are called.
 * EPGManager's change signal drives updating_, which controls the spinner, and the moment it falls
 * from true to false causes another load(). The spinner is a child widget, while everything else
 * is drawn in paintEvent().
 */
#include "app/guidescreens/TVGURLCardLabel.h"

#include "app/guide/database/TVGStateRequest.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/model/MaskedLinkText.h"

#include "platform/text/RelativeTime.h"
#include "platform/time/Clock.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr qreal cornerRadius = 20;
constexpr int indicatorSide = 18;

QColor white(qreal alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(alpha);
    return color;
}
QFont statusFont() { return ui::Font::system(13, QFont::Medium); }
QFont noneFont() { return ui::Font::system(25, QFont::Medium); }
QFont titleFont() { return ui::Font::system(15, QFont::DemiBold); }
QFont numberFont()
{
    QFont font = ui::Font::preferred(ui::TextStyle::LargeTitle);
    font.setWeight(QFont::Black);
    return font;
}

// Draws up to `maxLines` lines of word-wrapped text, the last one elided.
void drawLines(QPainter& painter, const QString& text, const QRectF& rect, int maxLines)
{
    // Lines are broken by QTextLayout but drawn by hand, so that the last one can be elided. With
    // maxLines 2, the first line gets the characters that fit, and the second gets the whole
    // remaining text, shortened with an ellipsis if it is too wide.
    const QFontMetricsF metrics(painter.font());
    QTextLayout layout(text, painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = rect.top();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        // An invalid line means the text ran out, so short text takes fewer lines and empty text
        // draws nothing.
        if (!line.isValid())
            break;
        // The width has to be set before textLength() is read, because it decides where the line
        // breaks.
        line.setLineWidth(rect.width());
        const bool last = i == maxLines - 1;
        const QString rest = text.mid(line.textStart());
        const QString shown = last ? metrics.elidedText(rest, Qt::ElideRight, rect.width())
                                   : text.mid(line.textStart(), line.textLength());
        // drawText() takes the baseline, hence the ascent added to the line's top. Trimming drops
        // the space left at a word break.
        painter.drawText(QPointF(rect.left(), y + metrics.ascent()), shown.trimmed());
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}
} // namespace

TVGURLCardLabel::TVGURLCardLabel(std::optional<qint64> index, QUrl tvgURL, QList<M3U::Playlist> playlists,
                                 GuideScreenServices services, QWidget* parent)
    : QWidget(parent), index_(index), tvgURL_(std::move(tvgURL)), playlists_(std::move(playlists)), services_(std::move(services))
{
    spinner_ = new ui::SpinnerView(this);
    spinner_->setColor(QColor(0xD1, 0xD1, 0xD6)); // the spinner as drawn in the dark scheme
    spinner_->resize(indicatorSide, indicatorSide);
    spinner_->hide();
    if (services_.manager) {
        // Starting from the manager's current state matters for an update already under way:
        // without it, updating_ would be false when that update ends and onUpdatesChanged() would
        // not reload.
        updating_ = services_.manager->tvgURLInUpdates().contains(tvgURL_);
        connect(services_.manager, &EPGManager::tvgURLInUpdatesChanged, this, &TVGURLCardLabel::onUpdatesChanged);
    }
    spinner_->setVisible(updating_);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, qOverload<>(&QWidget::update));
}

TVGURLCardLabel::~TVGURLCardLabel() = default;

void TVGURLCardLabel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // While no guide has been read, each show tries again; once there is one, only the end of an
    // update or a direct call to load() reads.
    if (!guide_)
        load();
}

void TVGURLCardLabel::onUpdatesChanged()
{
    // The signal is connected only when there is a manager, so no null check is needed here. The
    // old updating_ must be compared before it is overwritten, or the end of an update could not
    // be seen.
    const bool updating = services_.manager->tvgURLInUpdates().contains(tvgURL_);
    const bool ended = updating_ && !updating;
    updating_ = updating;
    spinner_->setVisible(updating_);
    update();
    // Only the end of this source's own update brings anything new to read.
    if (ended)
        load();
}

void TVGURLCardLabel::load()
{
    ++loadCount_;
    auto ticket = loading_.begin(this);
    // The lambda captures nothing on purpose: a coroutine's parameters are copied into its frame,
    // whereas captures would die with the temporary lambda at the first suspension. The request
    // and the pool therefore stay alive without the label.
    [](platform::concurrency::LatestRequest::TargetTicket<TVGURLCardLabel> ticket, TVGStateRequest request,
       std::shared_ptr<platform::sql::DatabasePool> pool) -> QCoro::Task<> {
        auto reading = request.fetchAsync(pool);
        TVGStateRequest::Value value = co_await reading;
        // The label may be gone by the time the read answers, so it is reached only through the
        // ticket. A null target ends the task with no field changed and no loaded() signal.
        auto* self = ticket.target();
        if (!self)
            co_return;
        // A step that failed leaves its value and the later ones as they were.
        if (value.steps >= 1)
            self->tvg_ = std::move(value.tvg);
        // The steps count up in order: a value of 2 replaces tvg_ and guide_ but keeps the
        // previous guideTVGs_ and numberOfChannels_.
        if (value.steps >= 2)
            self->guide_ = std::move(value.guide);
        if (value.steps >= 3)
            self->guideTVGs_ = std::move(value.guideTVGs);
        if (value.steps >= 4)
            self->numberOfChannels_ = value.numberOfChannels;
        self->update();
        emit self->loaded();
    }(ticket, TVGStateRequest{tvgURL_}, services_.database);
}

QString TVGURLCardLabel::title() const
{
    return titleText(tvgURL_);
}

QString TVGURLCardLabel::titleText(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    // An address without a host can still carry credentials, so it goes through the masking text
    // and is not shown raw.
    return host.isEmpty() ? M3U::maskedLinkText(url, M3U::LinkTextForm::decoded) : host;
}

QStringList TVGURLCardLabel::statusLines() const
{
    if (!guide_ || !guide_->dateUpdated)
        return {tr("None")};
    QStringList lines;
    if (numberOfChannels_)
        lines << tr("%1 channels").arg(*numberOfChannels_);
    // The source's own refresh time wins over that of its guide, which is only the fallback. The
    // relative wording is worked out on each call, so it moves on when the face is repainted.
    const QDateTime shown = tvg_ && tvg_->dateUpdated ? *tvg_->dateUpdated : *guide_->dateUpdated;
    lines << platform::text::relativeText(shown, platform::Clock::current()->now());
    return lines;
}

TVGURLCardLabel::Indicator TVGURLCardLabel::indicator() const
{
    // A running update hides the infinity sign, since both use the same corner.
    if (updating_)
        return Indicator::spinner;
    return guideTVGs_.size() >= 2 ? Indicator::infinity : Indicator::none;
}

std::optional<QColor> TVGURLCardLabel::tintColor(const QList<M3U::Playlist>& playlists, const QUrl& tvgURL)
{
    for (const M3U::Playlist& playlist : playlists) {
        // The first playlist listing the URL decides, even when its colour is 0: later playlists
        // are then not consulted. The mask keeps the low 24 bits, red, green and blue.
        if (playlist.tvgURLs().contains(tvgURL))
            return playlist.color != 0 ? std::optional<QColor>(QColor::fromRgb(QRgb(playlist.color & 0xFFFFFF))) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QColor> TVGURLCardLabel::tint() const
{
    return tintColor(playlists_, tvgURL_);
}

void TVGURLCardLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void TVGURLCardLabel::placeSpinner()
{
    // On a 170 by 80 card this gives (140, 52), the same square where paintEvent() draws the
    // infinity sign. The 12 and 10 must match the content margins there.
    spinner_->move(width() - 12 - indicatorSide, height() - 10 - indicatorSide);
}

void TVGURLCardLabel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath shape = ui::Shapes::continuousRoundedRect(bounds, cornerRadius);
    // The tint goes under the material, which is painted over it next.
    if (const auto tinted = tint()) {
        QColor fill = *tinted;
        fill.setAlphaF(0.3);
        painter.fillPath(shape, fill);
    }
    ui::MaterialPainter::paint(painter, shape, ui::Material::UltraThin, true);
    if (ui::Theme::shared().isDark())
        ui::Shapes::strokeInside(painter, bounds, cornerRadius, white(0.05), 1);

    QRectF content = bounds.adjusted(12, 10, -12, -10);
    if (index_) {
        painter.setFont(numberFont());
        painter.setPen(white(0.9));
        const QString number = QString::number(*index_);
        const qreal width = QFontMetricsF(painter.font()).horizontalAdvance(number);
        painter.drawText(QRectF(content.left(), content.top(), width, content.height()), Qt::AlignVCenter | Qt::AlignLeft, number);
        // The title and status lines start 10 pixels right of the number; without an index they
        // keep the full width.
        content.setLeft(content.left() + width + 10);
    }

    // The status column sits at the bottom, the indicator at its right; the title takes up to two
    // lines of what is left above it.
    const QStringList lines = statusLines();
    // This must stay the same test as in statusLines(), so that the large font and faint pen go
    // with the single "None" line.
    const bool none = !guide_ || !guide_->dateUpdated;
    const QFont font = none ? noneFont() : statusFont();
    const QFontMetricsF metrics(font);
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    // Suppose content 60 high, status lines of 16 and a title spacing of 18. Two status lines
    // leave 60 - 32 - 4 = 24, room for one title line; a single one leaves 40, room for two. The
    // clamp keeps one title line even when there is no room.
    const qreal titleRoom = content.height() - metrics.height() * lines.size() - 4;
    const int titleLines = std::clamp(int(titleRoom / QFontMetricsF(titleFont()).lineSpacing()), 1, 2);
    drawLines(painter, title(), content, titleLines);

    painter.setFont(font);
    painter.setPen(none ? white(0.3) : white(0.8));
    qreal y = content.bottom() - metrics.height() * lines.size();
    // The text gives up 26 pixels, the 18 of the indicator and a gap of 8, so a long line is
    // elided before it reaches the sign or the spinner.
    const qreal textWidth = content.width() - (indicator() == Indicator::none ? 0 : indicatorSide + 8);
    for (const QString& line : lines) {
        painter.drawText(QRectF(content.left(), y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(line, Qt::ElideRight, textWidth));
        y += metrics.height();
    }
    if (indicator() == Indicator::infinity) {
        if (auto symbol = ui::SymbolImage::system(QStringLiteral("infinity"), white(0.2), {}, std::nullopt, ui::SymbolImage::Weight::Semibold))
            painter.drawPixmap(QRectF(content.right() - indicatorSide, content.bottom() - indicatorSide, indicatorSide, indicatorSide),
                               symbol->pixmap(indicatorSide, devicePixelRatioF()), QRectF());
    }
}
