#include "platform/ui/images/RemoteImageView.h"

#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QImageReader>

namespace ui {

namespace {
using Ticket = platform::concurrency::LatestRequest::TargetTicket<RemoteImageView>;

QCoro::Task<> fetch(Ticket ticket, ImageLoader* loader, QUrl url, QString localFile, QSize size,
                    std::function<void(RemoteImageView&, std::optional<QImage>)> deliver)
{
    std::optional<QImage> image;
    try {
        QCoro::Task<QImage> loading = localFile.isEmpty() ? loader->load(url, size) : loader->loadLocalFile(localFile, size);
        image = co_await loading;
    } catch (...) {
        image.reset();
    }
    if (RemoteImageView* view = ticket.target())
        deliver(*view, std::move(image));
}
} // namespace

RemoteImageView::RemoteImageView(QWidget* parent, ImageLoader* loader)
    : QWidget(parent), loader_(loader ? loader : &ImageLoader::shared())
{
}

void RemoteImageView::setUrl(const QUrl& url)
{
    if (url == url_ && localFile_.isEmpty() && (hasImage() || url.isEmpty()))
        return;
    url_ = url;
    localFile_.clear();
    image_ = {};
    latest_.supersede();
    if (movie_)
        movie_->stop();
    update();
    if (!url.isEmpty())
        start();
}

void RemoteImageView::setLocalFile(const QString& path)
{
    if (path == localFile_ && hasImage())
        return;
    localFile_ = path;
    url_ = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    image_ = {};
    latest_.supersede();
    if (movie_)
        movie_->stop();
    update();
    if (!path.isEmpty())
        start();
}

void RemoteImageView::setAnimates(bool animates)
{
    animates_ = animates;
    if (!animates && movie_)
        movie_->stop();
    else if (animates && hasImage())
        startMovie();
}

bool RemoteImageView::isAnimating() const { return movie_ && movie_->state() == QMovie::Running; }

void RemoteImageView::reloadFromDisk()
{
    if (url_.isEmpty())
        return;
    loader_->forget(url_);
    image_ = {};
    latest_.supersede();
    if (movie_)
        movie_->stop();
    start();
}

QString RemoteImageView::moviePath() const { return localFile_.isEmpty() ? loader_->diskPath(url_) : localFile_; }

void RemoteImageView::startMovie()
{
    if (!animates_)
        return;
    // The disk copy holds every frame; the loader's image is only the first.
    const QString path = moviePath();
    if (!movie_) {
        movie_ = new QMovie(this);
        movie_->setCacheMode(QMovie::CacheAll);
        connect(movie_, &QMovie::frameChanged, this, [this] {
            if (movie_->frameCount() != 1)
                update();
        });
    }
    movie_->stop();
    if (!QImageReader(path).supportsAnimation())
        return;
    movie_->setFileName(path);
    if (movie_->isValid())
        movie_->start();
}

void RemoteImageView::display(const QImage& image)
{
    image_ = image;
    update();
    startMovie();
    emit loaded();
}

void RemoteImageView::start()
{
    const QSize pixels = (size().isEmpty() ? QSize(300, 300) : size()) * devicePixelRatioF();
    if (auto cached = loader_->cached(url_, pixels)) {
        display(*cached);
        return;
    }
    fetch(latest_.begin(this), loader_, url_, localFile_, pixels, [](RemoteImageView& view, std::optional<QImage> image) {
        if (image)
            view.display(*image);
        else
            emit view.failed();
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
    const QImage frame = isAnimating() ? movie_->currentImage() : QImage();
    const QImage& shown = !frame.isNull() ? frame : image_.isNull() ? placeholder_ : image_;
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
    if (shadow_ && &shown != &placeholder_)
        ShadowPainter::paintImageShadow(p, shown, r, *shadow_);
    p.drawImage(r, shown);
}

} // namespace ui
