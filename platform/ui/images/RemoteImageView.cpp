#include "platform/ui/images/RemoteImageView.h"

#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace ui {

namespace {
QCoro::Task<> fetch(QPointer<RemoteImageView> view, ImageLoader* loader, QUrl url, QSize size, quint64 generation,
                    std::function<void(QPointer<RemoteImageView>, quint64, std::optional<QImage>)> deliver)
{
    std::optional<QImage> image;
    try {
        QCoro::Task<QImage> loading = loader->load(url, size); // named: g++ 12 and co_await temporaries
        image = co_await loading;
    } catch (...) {
        image.reset();
    }
    deliver(view, generation, std::move(image));
}
} // namespace

RemoteImageView::RemoteImageView(QWidget* parent, ImageLoader* loader)
    : QWidget(parent), loader_(loader ? loader : &ImageLoader::shared())
{
}

void RemoteImageView::setUrl(const QUrl& url)
{
    if (url == url_ && (hasImage() || url.isEmpty()))
        return;
    url_ = url;
    image_ = {};
    ++generation_;
    update();
    if (!url.isEmpty())
        start();
}

void RemoteImageView::start()
{
    const QSize pixels = (size().isEmpty() ? QSize(300, 300) : size()) * devicePixelRatioF();
    if (auto cached = loader_->cached(url_, pixels)) {
        image_ = *cached;
        update();
        emit loaded();
        return;
    }
    fetch(this, loader_, url_, pixels, generation_,
          [](QPointer<RemoteImageView> view, quint64 generation, std::optional<QImage> image) {
              if (!view || generation != view->generation_)
                  return; // gone, or asked for another image since
              if (image) {
                  view->image_ = *image;
                  view->update();
                  emit view->loaded();
              } else {
                  emit view->failed();
              }
          });
}

void RemoteImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius_, radius_);
        p.setClipPath(clip);
    }
    const QImage& shown = image_.isNull() ? placeholder_ : image_;
    if (shown.isNull()) {
        p.fillRect(rect(), Theme::shared().palette().secondaryFill);
        if (auto symbol = SymbolImage::named(placeholderSymbol_)) {
            const int side = std::min(width(), height()) / 3;
            p.drawPixmap((width() - side) / 2, (height() - side) / 2,
                         symbol->withTint(Theme::shared().palette().tertiaryLabel).pixmap(side, devicePixelRatioF()));
        }
        return;
    }
    QSizeF target = QSizeF(shown.size()).scaled(size(), mode_ == ContentMode::AspectFill ? Qt::KeepAspectRatioByExpanding
                                                                                            : Qt::KeepAspectRatio);
    QRectF r((width() - target.width()) / 2, (height() - target.height()) / 2, target.width(), target.height());
    p.drawImage(r, shown);
}

} // namespace ui
