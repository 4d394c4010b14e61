#include "app/vod/PosterArtwork.h"

#include "app/ui/PosterPlaceholder.h"
#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

std::optional<QUrl> webImageURL(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

PosterArtwork::PosterArtwork(Placeholder placeholder, Shadow shadow, QObject* parent)
    : QObject(parent), kind_(placeholder), shadow_(shadow)
{
}

void PosterArtwork::show(const QString& name, const std::optional<QString>& imageText, QSize pixels, ui::ImageLoader* loader)
{
    if (name != name_)
        placeholder_ = {};
    name_ = name;
    const auto url = webImageURL(imageText);
    if (url == url_ && !image_.isNull())
        return;
    url_ = url;
    image_ = {};
    const auto ticket = request_.begin(this);
    if (!url_)
        return;
    ui::ImageLoader* source = loader ? loader : &ui::ImageLoader::shared();
    if (auto cached = source->cached(*url_, pixels)) {
        image_ = *cached;
        return;
    }
    [](platform::concurrency::LatestRequest::TargetTicket<PosterArtwork> claim, QPointer<ui::ImageLoader> from, QUrl address,
       QSize size) -> QCoro::Task<> {
        QImage picture;
        try {
            auto loading = from->load(address, size);
            picture = co_await loading;
        } catch (const std::exception&) {
            co_return; // the placeholder stays
        }
        if (PosterArtwork* artwork = claim.target()) {
            artwork->image_ = picture;
            emit artwork->changed();
        }
    }(ticket, QPointer<ui::ImageLoader>(source), *url_, pixels);
}

void PosterArtwork::reset()
{
    request_.supersede();
    url_.reset();
    image_ = {};
}

QImage PosterArtwork::placeholderImage(QSize size, qreal ratio)
{
    if (placeholder_.size() != size * ratio) {
        std::unique_ptr<PosterPlaceholder> face;
        if (kind_ == Placeholder::Film)
            face = std::make_unique<FilmPosterPlaceholder>(name_);
        else
            face = std::make_unique<ShowPosterPlaceholder>(name_);
        face->resize(size);
        placeholder_ = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
        placeholder_.setDevicePixelRatio(ratio);
        placeholder_.fill(Qt::transparent);
        face->render(&placeholder_);
    }
    return placeholder_;
}

void PosterArtwork::paint(QPainter& p, const QRectF& frame, qreal devicePixelRatio)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = ui::Theme::shared().isDark();
    if (!dark)
        ui::ShadowPainter::paint(p, frame, cornerRadius, {QColor(0, 0, 0, 84), shadow_.radius, shadow_.offset});
    p.setClipPath(ui::Shapes::continuousRoundedRect(frame, cornerRadius));
    if (image_.isNull())
        p.drawImage(frame.topLeft(), placeholderImage(frame.size().toSize(), devicePixelRatio));
    else
        p.drawImage(frame, image_); // stretched to the frame
    p.setClipping(false);
    if (dark)
        ui::Shapes::strokeInside(p, frame, cornerRadius, QColor(255, 255, 255, 26), 1);
    p.restore();
}
