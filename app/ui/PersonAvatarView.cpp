#include "app/ui/PersonAvatarView.h"

#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

PersonAvatarView::PersonAvatarView(const QUrl& url, QWidget* parent) : QWidget(parent), image_(new ui::RemoteImageView(this))
{
    setFixedSize(side + 2, side + 2);
    image_->setGeometry(1, 1, side, side);
    image_->setCornerRadius(side / 2.0);
    image_->setContentMode(ui::RemoteImageView::ContentMode::AspectFill);
    image_->hide();
    connect(image_, &ui::RemoteImageView::loaded, this, [this] {
        image_->show();
        update();
    });
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, qOverload<>(&QWidget::update));
    if (!url.isEmpty())
        image_->setUrl(url);
}

void PersonAvatarView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(1, 1, side, side);
    const bool dark = ui::Theme::shared().isDark();
    if (!dark)
        ui::ShadowPainter::paint(p, circle, side / 2.0, {QColor(0, 0, 0, 84), 1, QPointF(0, 0), std::nullopt});
    if (image_->isHidden()) {
        QPainterPath path;
        path.addEllipse(circle);
        ui::MaterialPainter::paint(p, path, ui::Material::Regular);
        if (auto symbol = ui::SymbolImage::named(QStringLiteral("person.fill"))) {
            const int s = 44;
            p.drawPixmap(QPointF(1 + (side - s) / 2.0, 1 + (side - s) / 2.0),
                         symbol->withTint(ui::Theme::shared().palette().quaternaryLabel).pixmap(s, devicePixelRatioF()));
        }
    }
    if (dark) {
        p.setPen(QPen(ui::Theme::shared().palette().quaternaryLabel, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    }
}
