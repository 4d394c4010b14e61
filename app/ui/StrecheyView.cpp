#include "app/ui/StrecheyView.h"

#include "app/ui/HeaderImage.h"
#include "app/ui/StrecheyLayout.h"
#include "platform/concurrency/RunOffThread.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/theme/Fade.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

// Paints the picture of the header area; the page owns what it shows.
class StrecheyHeaderArea : public QWidget {
public:
    StrecheyHeaderArea(StrecheyView* page) : QWidget(page), page_(page) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        page_->paintHeader(p, rect());
    }

private:
    StrecheyView* page_;
};

namespace {
// The bottom of the header: the subclass's view over a gradient from clear to black.
class HeaderOverlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1, QColor(0, 0, 0, 255));
        p.fillRect(rect(), gradient);
    }
};

class PageBody : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!ui::Theme::shared().isDark())
            QPainter(this).fillRect(rect(), Qt::white);
    }
};
} // namespace

StrecheyView::StrecheyView(QWidget* header, QWidget* body, QWidget* footer, const QUrl& sourceImageURL, QWidget* parent)
    : QWidget(parent), headerArea_(new StrecheyHeaderArea(this)), overlay_(new HeaderOverlay(headerArea_)),
      source_(new ui::RemoteImageView(this))
{
    source_->hide(); // only loads: the header area paints it
    connect(source_, &ui::RemoteImageView::loaded, headerArea_, qOverload<>(&QWidget::update));
    source_->setUrl(sourceImageURL);
    auto* overlayLayout = new QVBoxLayout(overlay_);
    overlayLayout->setContentsMargins(10, 0, 10, 10);
    overlayLayout->addStretch();
    if (header)
        overlayLayout->addWidget(header);
    applyFade();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(headerArea_);
    auto* bodyArea = new PageBody(this);
    auto* bodyLayout = new QVBoxLayout(bodyArea);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    if (body)
        bodyLayout->addWidget(body);
    layout->addWidget(bodyArea);
    if (footer)
        layout->addWidget(footer);
    layout->addStretch();
}

void StrecheyView::setHeaderHeight(qreal height)
{
    headerHeight_ = height;
    headerArea_->setFixedHeight(int(std::round(height)));
    overlay_->setGeometry(0, 0, width(), headerArea_->height());
    overlay_->setMinimumHeight(120);
    applyFade();
    recrop();
}

void StrecheyView::setMinY(qreal minY)
{
    if (minY == minY_)
        return;
    minY_ = minY;
    applyFade();
    headerArea_->update();
}

void StrecheyView::applyFade()
{
    ui::Fade::set(overlay_, StrecheyLayout::imageOpacity(headerHeight_, minY_));
}

void StrecheyView::setImage(const QImage& image)
{
    image_ = image;
    croppedFor_ = {};
    recrop();
}

void StrecheyView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    overlay_->setGeometry(0, 0, width(), headerArea_->height());
    recrop();
}

void StrecheyView::recrop()
{
    const QSize wanted(width(), int(headerHeight_));
    if (image_.isNull() || wanted.isEmpty() || wanted == croppedFor_ || cropping_)
        return;
    cropping_ = true;
    auto cropping = crop(wanted);
    Q_UNUSED(cropping); // runs on its own; it shows the picture when it has it
}

QCoro::Task<> StrecheyView::crop(QSize wanted)
{
    QPointer<StrecheyView> self(this);
    const qint64 picture = image_.cacheKey();
    auto making = platform::concurrency::runOffThread(
        [image = image_, size = QSizeF(wanted), ratio = devicePixelRatioF()] { return HeaderImage::make(image, size, ratio); });
    QImage made = co_await making;
    if (!self)
        co_return;
    cropping_ = false;
    // A picture made for another size, or from another picture, than the current ones is dropped.
    if (wanted != QSize(width(), int(headerHeight_)) || image_.cacheKey() != picture) {
        recrop();
        co_return;
    }
    cropped_ = std::move(made);
    croppedFor_ = wanted;
    headerArea_->update();
    emit croppedReady();
}

void StrecheyView::paintHeader(QPainter& p, const QRect& area) const
{
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal opacity = StrecheyLayout::imageOpacity(headerHeight_, minY_);
    if (opacity <= 0)
        return;
    p.setOpacity(opacity);
    p.setClipRect(area);
    if (!cropped_.isNull()) {
        // Resting layer: down by −minY / 1.8, so it moves at about 0.44 of the scroll speed.
        const qreal shift = minY_ <= 0 ? -minY_ / 1.8 : 0;
        p.drawImage(QRectF(0, shift, area.width(), area.height()), cropped_);
        return;
    }
    // Until the picture comes: the small picture, darkened.
    if (source_->hasImage()) {
        const QImage small = source_->image();
        QSizeF target = QSizeF(small.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((area.width() - target.width()) / 2, (area.height() - target.height()) / 2, target.width(),
                           target.height()),
                    small);
    }
    p.fillRect(area, QColor(0x1C, 0x1A, 0x13, 242));
}
