#include "app/browser/M3UChannelPosterView.h"

#include "app/model/AttributeKeys.h"

#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/drawing/CachedPaint.h"
#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal logoHeight = 64;
constexpr qreal logoSidePadding = 10;
constexpr QSize backdropSize(96, 54); // blurred by scaling this far down and back up
const QColor gradientTop = QColor::fromRgb(0x0B0F12);

QRectF fitted(QSizeF image, const QRectF& frame)
{
    if (image.isEmpty())
        return {};
    const QSizeF size = image.scaled(frame.size(), Qt::KeepAspectRatio);
    return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
}
} // namespace

M3UChannelPosterView::M3UChannelPosterView(QWidget* parent, ui::ImageLoader* loader)
    : QWidget(parent)
    , loader_(loader ? loader : &ui::ImageLoader::shared())
    , spinner_(new ui::SpinnerView(this))
{
    spinner_->setColor(QColor(Qt::white));
    spinner_->hide();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, &M3UChannelPosterView::changed);
}

void M3UChannelPosterView::changed()
{
    rendered_.invalidate();
    update();
}

QString M3UChannelPosterView::placeholderTitle(const QString& title)
{
    QString longest;
    for (const QString& word : title.split(QLatin1Char(' ')))
        if (word.size() > longest.size())
            longest = word;
    return longest;
}

void M3UChannelPosterView::setContent(bool process, const M3U::Channel& channel, const std::optional<QUrl>& thumbnailURL)
{
    process_ = process;
    spinner_->setVisible(process);
    title_ = channel.title;
    std::optional<QUrl> logo;
    if (const QString* text = channel.attributes.lookup(M3U::AttributeKey::tvgLogo)) {
        const QUrl url(*text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            logo = url;
    }
    // A file of the same name may have been rewritten by a new probe: read it again every time.
    thumbnailURL_ = thumbnailURL;
    loadThumbnail();
    if (logo != logoURL_) {
        logoURL_ = logo;
        loadLogo();
    }
    changed();
}

void M3UChannelPosterView::loadThumbnail()
{
    const auto ticket = thumbnailRequest_.begin(this);
    if (!thumbnailURL_) {
        thumbnail_ = {};
        return;
    }
    [](Ticket ticket, ui::ImageLoader* loader, QString path) -> QCoro::Task<> {
        QImage image;
        try {
            // Our own picture, rewritten in place by a new probe: never the copy kept in memory.
            loader->forget(QUrl::fromLocalFile(path));
            auto loading = loader->loadLocalFile(path);
            image = co_await loading;
        } catch (const std::exception&) {
            // A missing picture leaves the black box.
        }
        M3UChannelPosterView* self = ticket.target();
        if (!self)
            co_return;
        self->thumbnail_ = image;
        self->changed();
        emit self->imageSettled();
    }(ticket, loader_, thumbnailURL_->toLocalFile());
}

void M3UChannelPosterView::loadLogo()
{
    const auto ticket = logoRequest_.begin(this);
    logo_ = {};
    backdrop_ = {};
    if (!logoURL_)
        return;
    [](Ticket ticket, ui::ImageLoader* loader, QUrl url) -> QCoro::Task<> {
        QImage image;
        try {
            auto loading = loader->load(url);
            image = co_await loading;
        } catch (const std::exception&) {
            // The gradient and the title's word stay.
        }
        M3UChannelPosterView* self = ticket.target();
        if (!self)
            co_return;
        self->logo_ = image;
        self->backdrop_ = image.isNull() ? QImage() : backdrop(image);
        self->changed();
        emit self->imageSettled();
    }(ticket, loader_, *logoURL_);
}

QImage M3UChannelPosterView::backdrop(const QImage& logo)
{
    // Filled to 16:9, desaturated to 60 %, darkened by a 70 % black multiply, then blurred.
    QImage small = logo.convertToFormat(QImage::Format_ARGB32)
                       .scaled(backdropSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    small = small.copy(QRect(QPoint((small.width() - backdropSize.width()) / 2, (small.height() - backdropSize.height()) / 2),
                             backdropSize));
    for (int y = 0; y < small.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(small.scanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            const QRgb pixel = line[x];
            const qreal alpha = qAlpha(pixel) / 255.0;
            const qreal gray = 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
            const auto tone = [&](int channel) {
                const qreal saturated = gray + 0.6 * (channel - gray);
                return qBound(0, int(saturated * alpha * 0.3), 255); // over black, multiplied
            };
            line[x] = qRgb(tone(qRed(pixel)), tone(qGreen(pixel)), tone(qBlue(pixel)));
        }
    }
    return small.scaled(backdropSize / 6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(backdropSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRectF M3UChannelPosterView::boxRect() const
{
    const qreal width = qMax(0, this->width() - 2 * shadowMargin);
    return QRectF(shadowMargin, shadowMargin, width, width * 9.0 / 16.0);
}

int M3UChannelPosterView::heightForWidth(int width) const
{
    return int(std::ceil(qMax(0, width - 2 * shadowMargin) * 9.0 / 16.0)) + 2 * shadowMargin;
}

QSize M3UChannelPosterView::sizeHint() const
{
    return QSize(200, heightForWidth(200));
}

void M3UChannelPosterView::resizeEvent(QResizeEvent*)
{
    const QRectF box = boxRect();
    const int side = int(qMin(box.height() * 0.3, 28.0));
    spinner_->setGeometry(QRect(0, 0, side, side).translated((box.center() - QPointF(side / 2.0, side / 2.0)).toPoint()));
}

void M3UChannelPosterView::paintEvent(QPaintEvent*)
{
    rendered_.paint(*this, [this](QPainter& painter) { paintPoster(painter); });
}

void M3UChannelPosterView::paintPoster(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = boxRect();
    const bool dark = ui::Theme::shared().isDark();
    if (!dark) {
        QColor gray = ui::Theme::shared().palette().systemGray;
        gray.setAlphaF(0.6);
        ui::ShadowPainter::paint(painter, box, cornerRadius, {gray, 3, QPointF(0, 1.5), std::nullopt});
    }
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.save();
    painter.setClipPath(shape);
    if (thumbnailURL_)
        paintThumbnail(painter, box);
    else
        paintLogo(painter, box);
    if (process_)
        painter.fillRect(box, QColor(0, 0, 0, int(0.7 * 255)));
    painter.restore();
    if (dark) {
        painter.setPen(QPen(QColor(255, 255, 255, int(0.12 * 255)), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    }
}

void M3UChannelPosterView::paintThumbnail(QPainter& painter, const QRectF& box) const
{
    painter.fillRect(box, Qt::black);
    if (!thumbnail_.isNull())
        painter.drawImage(fitted(thumbnail_.size(), box), thumbnail_);
}

void M3UChannelPosterView::paintLogo(QPainter& painter, const QRectF& box) const
{
    if (!backdrop_.isNull()) {
        painter.drawImage(box, backdrop_);
    } else {
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, gradientTop);
        gradient.setColorAt(1, Qt::black);
        painter.fillRect(box, gradient);
    }
    const QRectF frame(box.left() + logoSidePadding, box.center().y() - logoHeight / 2, box.width() - 2 * logoSidePadding, logoHeight);
    if (!logo_.isNull()) {
        const QRectF logo = fitted(logo_.size(), frame);
        // The logo's own shadow, cut at the top and the sides of its frame and free below it.
        painter.save();
        painter.setClipRect(frame.adjusted(0, 0, 0, 100), Qt::IntersectClip);
        ui::ShadowPainter::paintImageShadow(painter, logo_, logo, {QColor(0, 0, 0, 84), 5, QPointF(), std::nullopt});
        painter.restore();
        painter.drawImage(logo, logo_);
        return;
    }
    const QString word = placeholderTitle(title_);
    if (word.isEmpty())
        return;
    QFont font = ui::Font::preferred(ui::TextStyle::Title1);
    font.setBold(true);
    const int fullSize = font.pixelSize();
    // Shrunk to fit, down to half the size.
    for (qreal scale = 1.0; scale >= 0.5; scale -= 0.05) {
        font.setPixelSize(qMax(1, qRound(fullSize * scale)));
        if (QFontMetricsF(font).horizontalAdvance(word) <= frame.width())
            break;
    }
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, int(0.2 * 255)));
    painter.drawText(frame, Qt::AlignCenter, word);
}
