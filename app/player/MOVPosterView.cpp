#include "app/player/MOVPosterView.h"

#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr qreal cornerRadius = 10;
constexpr qreal darkCornerRadius = 8;
constexpr int shadowRoom = 6; // room around the picture for the light appearance's shadow

// The dark appearance's hairline around the picture, drawn over it.
class PosterBorder : public QWidget {
public:
    explicit PosterBorder(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        ui::Shapes::strokeInside(p, rect(), darkCornerRadius, QColor(255, 255, 255, int(0.12 * 255)), 1);
    }
};
} // namespace

MOVPosterView::MOVPosterView(const orvane::MOV& mov, QWidget* parent)
    : QWidget(parent), image_(new ui::RemoteImageView(this)), border_(new PosterBorder(this))
{
    image_->setAnimates(true);
    setFixedSize(width + 2 * shadowRoom, int(std::ceil(height)) + 2 * shadowRoom);
    setContentsMargins(shadowRoom, shadowRoom, shadowRoom, shadowRoom);
    image_->setContentMode(ui::RemoteImageView::ContentMode::AspectFit);
    QImage black(16, 9, QImage::Format_RGB32);
    black.fill(Qt::black);
    image_->setPlaceholder(black);
    if (mov.artworkURL)
        image_->setUrl(*mov.artworkURL);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, [this] {
        resizeEvent(nullptr);
        update();
    });
}

void MOVPosterView::resizeEvent(QResizeEvent*)
{
    const QRect frame = contentsRect();
    const bool dark = ui::Theme::shared().isDark();
    image_->setGeometry(frame);
    image_->setCornerRadius(dark ? darkCornerRadius : cornerRadius);
    border_->setGeometry(frame);
    border_->setVisible(dark);
    border_->raise();
}

void MOVPosterView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = contentsRect();
    if (ui::Theme::shared().isDark())
        return; // bordered over the picture instead
    ui::ShadowPainter::Shadow shadow;
    shadow.color = QColor(0, 0, 0, int(0.33 * 255));
    shadow.blurRadius = 3;
    shadow.offset = QPointF(0, 2);
    ui::ShadowPainter::paint(p, frame, cornerRadius, shadow);
    p.fillPath(ui::Shapes::continuousRoundedRect(frame, cornerRadius), Qt::black);
}
