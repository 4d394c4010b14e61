#include "app/browser/M3UChannelGridItem.h"

#include "app/browser/M3UChannelPosterView.h"
#include "app/guide/database/EPGPlayingProgramRequest.h"
#include "app/indexing/M3UIndexingStore.h"
#include "app/model/AttributeKeys.h"
#include "app/model/M3UChannelLink.h"

#include "platform/ui/drawing/CachedPaint.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The desktop's system colours of the indicator and the star.
const QColor systemGreen = QColor::fromRgb(0x34C759);
const QColor systemOrange = QColor::fromRgb(0xFF9500);
const QColor systemRed = QColor::fromRgb(0xFF3B30);
const QColor systemPink = QColor::fromRgb(0xFF2D55);
constexpr QSizeF pillSize(15, 11);
constexpr qreal sidePadding = 3;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

// The tile's footer: title and number with the indicator, the programme, the star.
class M3UChannelFooter : public QWidget {
public:
    explicit M3UChannelFooter(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        connect(&ui::Theme::shared(), &ui::Theme::changed, this, [this] { changed(); });
    }

    // Set these, then call changed().
    M3U::Channel channel;
    bool showThumbStatus = true;
    std::optional<M3UIndexingThumbInfo> thumbInfo;
    std::optional<QString> programTitle;

    // The next paint draws the footer again.
    void changed()
    {
        rendered_.invalidate();
        update();
    }

    static QFont font() { return ui::Font::preferred(ui::TextStyle::Callout); }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int star = QFontMetrics(ui::Font::preferred(ui::TextStyle::Caption2)).height();
        return QSize(160, metrics.height() * 3 + star + 2);
    }
    // At the narrowest widths the tile leaves room for the title and a line of programme only:
    // the footer shows what fits below the poster rather than pushing into it.
    QSize minimumSizeHint() const override { return QSize(0, QFontMetrics(font()).height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        rendered_.paint(*this, [this](QPainter& painter) { paintFooter(painter); });
    }

private:
    // The footer as last drawn, kept until something it shows changes.
    ui::CachedPaint rendered_;

    void paintFooter(QPainter& painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const ui::Palette& palette = ui::Theme::shared().palette();
        const QFont font = M3UChannelFooter::font();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        const QRectF area = QRectF(rect()).adjusted(sidePadding, 0, -sidePadding, 0);
        qreal y = area.top();

        // Number, with the indicator before it, at the right; the title takes what is left.
        const QString number = M3UChannelGridItem::numberText(channel.index);
        qreal right = area.right() - metrics.horizontalAdvance(number);
        painter.setPen(palette.tertiaryLabel);
        painter.drawText(QPointF(right, y + metrics.ascent()), number);
        if (showThumbStatus) {
            right -= 2.5 + pillSize.width();
            const QRectF pill(QPointF(right, y + (metrics.height() - pillSize.height()) / 2), pillSize);
            const qreal radius = pillSize.height() / 2;
            if (const auto fill = M3UChannelGridItem::thumbStatusColor(thumbInfo)) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(*fill);
                painter.drawRoundedRect(pill, radius, radius);
            } else {
                QPen dotted(palette.tertiaryLabel, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
                dotted.setDashPattern({0.55, 0.55}); // one-point dashes at a two-point width
                painter.setPen(dotted);
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(pill.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
            }
        }
        painter.setPen(palette.label);
        const qreal titleWidth = qMax<qreal>(0, right - 4 - area.left());
        painter.drawText(QPointF(area.left(), y + metrics.ascent()), metrics.elidedText(channel.title, Qt::ElideRight, titleWidth));
        y += metrics.height();

        // The programme, two lines at most, and no more than the footer's height holds.
        const int lines = std::clamp(int((area.bottom() - y + 0.5) / metrics.height()), 0, 2);
        if (lines == 0)
            return;
        painter.setPen(palette.systemGray);
        // Down to the footer's edge: a line set in a fallback face (Chinese, Arabic) stands taller
        // than one of the footer's own font.
        const QRectF programme(area.left(), y, area.width(), area.bottom() - y);
        const QString text = programTitle.value_or(M3UChannelGridItem::tr("No Program"));
        const QString shown = M3UChannelGridItem::programLines(text, font, area.width(), lines);
        painter.drawText(programme, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
        y += metrics.boundingRect(programme, Qt::TextWordWrap, shown).height();
        y = qMin(y, area.top() + metrics.height() * 3);

        const int side = QFontMetrics(ui::Font::preferred(ui::TextStyle::Caption2)).height();
        if (M3UChannelGridItem::showsStar(channel.pIndex) && y + side <= area.bottom() + 0.5) {
            if (const auto star = ui::SymbolImage::system(QStringLiteral("star.fill")))
                painter.drawPixmap(QPointF(area.left(), y), star->pixmap(side, devicePixelRatioF(), withAlpha(systemPink, 0.8)));
        }
    }
};

M3UChannelGridItem::M3UChannelGridItem(M3UIndexingStore* store, QWidget* parent, ui::ImageLoader* loader)
    : QWidget(parent)
    , store_(store)
    , poster_(new M3UChannelPosterView(this, loader))
    , footer_(new M3UChannelFooter(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(poster_);
    layout->addWidget(footer_, 1, Qt::AlignTop);
    if (store_) {
        // Probes start and end all the time while a pass runs: only this tile's own links matter.
        connect(store_, &M3UIndexingStore::currentIndexingURLsChanged, this, [this] {
            if (isProbing() != process_)
                refresh(false);
        });
        connect(store_, &M3UIndexingStore::screenshotVideoURLsChanged, this, [this] { refresh(false); });
        connect(store_, &M3UIndexingStore::indexingMapChanged, this, &M3UChannelGridItem::onIndexingMapChanged);
    }
}

M3UChannelGridItem::~M3UChannelGridItem() = default;

QString M3UChannelGridItem::numberText(int index)
{
    return QString::asprintf("%03d", index + 1);
}

std::optional<QColor> M3UChannelGridItem::thumbStatusColor(const std::optional<M3UIndexingThumbInfo>& info)
{
    if (!info)
        return std::nullopt;
    if (info->screenshotStatus == M3UIndexingScreenshotStatus::openFileFailed)
        return systemRed;
    if (info->loadingTime <= 2000)
        return systemGreen;
    if (info->loadingTime <= 4000)
        return withAlpha(systemGreen, 0.6);
    return systemOrange;
}

QString M3UChannelGridItem::programLines(const QString& program, const QFont& font, qreal width, int lines)
{
    // Counted in lines rather than in the font's line height, which a fallback face exceeds.
    QTextLayout layout(program, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    int lastStart = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (++count == lines)
            lastStart = line.textStart();
    }
    layout.endLayout();
    if (count <= lines)
        return program;
    const QString rest = program.mid(lastStart).simplified();
    return program.left(lastStart) + QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
}

bool M3UChannelGridItem::showsThumbStatus() const
{
    return footer_->showThumbStatus;
}

const std::optional<M3UIndexingThumbInfo>& M3UChannelGridItem::thumbInfo() const
{
    return footer_->thumbInfo;
}

QString M3UChannelGridItem::programText() const
{
    return footer_->programTitle.value_or(tr("No Program"));
}

void M3UChannelGridItem::configure(const M3U::Channel& channel, const M3U::Playlist& playlist)
{
    const bool sameChannel = channel_.id == channel.id && channel_.urlString == channel.urlString && channel_.title == channel.title &&
                             channel_.attributes == channel.attributes;
    channel_ = channel;
    showThumbnail_ = playlist.configuration.shouldShowChannelThumbnail;
    links_.clear();
    linkKeys_.clear();
    for (const M3U::Channel::Link& link : M3U::Channel::Link::links(channel.urlString)) {
        links_ << link.url;
        linkKeys_.insert(M3UIndexingThumbInfo::key(link.url));
    }
    footer_->channel = channel;
    footer_->showThumbStatus = showThumbnail_;
    if (!sameChannel) {
        footer_->programTitle.reset();
        lookupRequest_.supersede();
        if (isVisible())
            lookUpProgram();
    }
    refresh(true);
}

void M3UChannelGridItem::onIndexingMapChanged(const QStringList& keys)
{
    if (keys.isEmpty()) {
        refresh(false);
        return;
    }
    for (const QString& key : keys)
        if (linkKeys_.contains(key)) {
            refresh(true); // a new probe may have rewritten the picture
            return;
        }
}

bool M3UChannelGridItem::isProbing() const
{
    if (store_)
        for (const QUrl& url : std::as_const(links_))
            if (store_->isIndexing(url))
                return true;
    return false;
}

void M3UChannelGridItem::refresh(bool reloadPicture)
{
    const bool process = isProbing();
    std::optional<QUrl> thumbnail;
    std::optional<M3UIndexingThumbInfo> info;
    if (store_) {
        if (showThumbnail_) {
            const QList<QUrl> files = store_->thumbnailURLs(channel_);
            if (!files.isEmpty())
                thumbnail = files.front();
        }
        QList<M3U::Channel::Link> links;
        for (const QUrl& url : std::as_const(links_))
            links << M3U::Channel::Link{QString(), url};
        const auto infos = store_->thumbInfos(links);
        if (!infos.isEmpty())
            info = infos.front();
    }
    if (reloadPicture || process != process_ || thumbnail != thumbnailURL_) {
        process_ = process;
        thumbnailURL_ = thumbnail;
        poster_->setContent(process, channel_, thumbnail);
    }
    if (info != footer_->thumbInfo) {
        footer_->thumbInfo = info;
        footer_->changed();
    } else if (reloadPicture) {
        footer_->changed();
    }
}

void M3UChannelGridItem::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!footer_->programTitle)
        lookUpProgram();
}

void M3UChannelGridItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The poster keeps its 16:9 box across the tile's width, whatever the cell's layout offers.
    poster_->setFixedHeight(poster_->heightForWidth(width()));
}

void M3UChannelGridItem::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    lookupRequest_.supersede(); // an answer after this is dropped
}

void M3UChannelGridItem::setGuideDatabase(std::shared_ptr<platform::sql::DatabasePool> database)
{
    if (database == guideDatabase_)
        return;
    guideDatabase_ = std::move(database);
    refreshProgram();
}

void M3UChannelGridItem::refreshProgram()
{
    if (isVisible())
        lookUpProgram();
    else
        footer_->programTitle.reset(); // read when it shows again
}

void M3UChannelGridItem::lookUpProgram()
{
    const auto ticket = lookupRequest_.begin(this);
    const bool hasGuideKey = channel_.attributes.contains(M3U::AttributeKey::tvgName) ||
                             channel_.attributes.contains(M3U::AttributeKey::tvgId);
    if (!hasGuideKey) {
        emit programLookedUp();
        return;
    }
    [](platform::concurrency::LatestRequest::TargetTicket<M3UChannelGridItem> ticket, EPGPlayingProgramRequest request,
       std::shared_ptr<platform::sql::DatabasePool> database) -> QCoro::Task<> {
        std::optional<EPG::ProgramInfo> program;
        try {
            auto fetching = request.fetchAsync(std::move(database));
            program = co_await fetching;
        } catch (const std::exception&) {
            // No guide to read: "No Program" stays, and the next showing tries again.
        }
        M3UChannelGridItem* self = ticket.target();
        if (!self)
            co_return;
        const std::optional<QString> title = program ? std::optional<QString>(program->title) : std::nullopt;
        if (title != self->footer_->programTitle) {
            self->footer_->programTitle = title;
            self->footer_->changed();
        }
        emit self->programLookedUp();
    }(ticket, EPGPlayingProgramRequest{channel_}, guideDatabase_);
}
