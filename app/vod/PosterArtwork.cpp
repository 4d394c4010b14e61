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
    if (name != name_) {
        placeholder_ = {};
        face_ = {};
    }
    name_ = name;
    const auto url = webImageURL(imageText);
    if (url == url_ && !image_.isNull())
        return;
    url_ = url;
    image_ = {};
    face_ = {};
    const auto ticket = request_.begin(this);
    if (!url_)
        return;
    ui::ImageLoader* source = loader ? loader : &ui::ImageLoader::shared();
    if (auto cached = source->cached(*url_, pixels)) {
        image_ = *cached;
        face_ = {};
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
            artwork->face_ = {};
            emit artwork->changed();
        }
    }(ticket, QPointer<ui::ImageLoader>(source), *url_, pixels);
}

void PosterArtwork::reset()
{
    request_.supersede();
    url_.reset();
    image_ = {};
    face_ = {};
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
    const bool dark = ui::Theme::shared().isDark();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (!dark)
        ui::ShadowPainter::paint(p, frame, cornerRadius, {QColor(0, 0, 0, 84), shadow_.radius, shadow_.offset});
    // The rounded, bordered face is drawn once per size and picture; a scrolling grid only copies it.
    const QSize pixels = (frame.size() * devicePixelRatio).toSize();
    if (face_.size() != pixels || faceDark_ != dark || faceHasImage_ != hasImage()) {
        face_ = QPixmap(pixels);
        face_.setDevicePixelRatio(devicePixelRatio);
        face_.fill(Qt::transparent);
        const QRectF local(QPointF(), frame.size());
        QPainter f(&face_);
        f.setRenderHint(QPainter::Antialiasing);
        f.setRenderHint(QPainter::SmoothPixmapTransform);
        f.setClipPath(ui::Shapes::continuousRoundedRect(local, cornerRadius));
        if (image_.isNull())
            f.drawImage(QPointF(), placeholderImage(frame.size().toSize(), devicePixelRatio));
        else
            f.drawImage(local, image_); // stretched to the frame
        f.setClipping(false);
        if (dark)
            ui::Shapes::strokeInside(f, local, cornerRadius, QColor(255, 255, 255, 26), 1);
        faceDark_ = dark;
        faceHasImage_ = hasImage();
    }
    p.drawPixmap(frame.topLeft(), face_);
    p.restore();
}
