#include "Orvane/video/FullscreenToggle.h"

#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/services/Haptic.h"
#include "platform/ui/services/OrientationLock.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace orvane {

namespace {
constexpr int iconSide = 16;
constexpr int spacing = 7;
constexpr int horizontalPadding = 14;

QFont pillFont() { return ui::Font::preferred(ui::TextStyle::Body); }
} // namespace

FullscreenToggle::FullscreenToggle(ui::Binding<bool> isFullscreen, int height, QWidget* parent)
    : OSDFadingView(parent), isFullscreen_(std::move(isFullscreen)), height_(height)
{
    resize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QString FullscreenToggle::text() { return tr("Fullscreen"); }

QSize FullscreenToggle::sizeHint() const
{
    const int textWidth = QFontMetrics(pillFont()).horizontalAdvance(text());
    return QSize(horizontalPadding * 2 + iconSide + spacing + textWidth, height_);
}

void FullscreenToggle::toggle()
{
    isFullscreen_.set(!isFullscreen_.get());
    ui::Haptic::impact(ui::Haptic::Style::Light);
    ui::OrientationLock::set(ui::OrientationLock::LandscapeRight);
}

void FullscreenToggle::paintEvent(QPaintEvent*)
{
    // The pill lies over the video, so it is drawn again with every frame and every step of a
    // resize: it is drawn once into a picture, and the frames draw that picture.
    const qreal ratio = devicePixelRatioF();
    const QFont font = pillFont();
    const QString key = text() + QChar(0) + font.key() + QChar(0) + QString::number(ratio);
    if (picture_.isNull() || picture_.deviceIndependentSize() != QSizeF(size()) || pictureKey_ != key) {
        picture_ = QPixmap((QSizeF(size()) * ratio).toSize());
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        QPainter painter(&picture_);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF pill(0.5, 0.5, width() - 1, height() - 1);
        // A dark face under the white label and symbol, whatever the picture behind.
        painter.fillPath(ui::Shapes::capsule(pill), ui::MaterialPainter::color(ui::Material::UltraThin, true));
        QColor ring = ui::Theme::darkPalette().systemGray;
        ring.setAlphaF(0.2);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ui::Shapes::capsule(pill));

        qreal x = horizontalPadding;
        if (auto symbol = ui::SymbolImage::named(QStringLiteral("iphone.landscape.above.portrait")))
            painter.drawPixmap(QPointF(x, (height() - iconSide) / 2.0), symbol->withTint(QColor(Qt::white)).pixmap(iconSide, ratio));
        x += iconSide + spacing;
        painter.setPen(Qt::white);
        painter.setFont(font);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        pictureKey_ = key;
    }
    QPainter painter(this);
    painter.setOpacity(effectiveOpacity());
    painter.drawPixmap(0, 0, picture_);
}

void FullscreenToggle::mousePressEvent(QMouseEvent* event) { event->accept(); }

void FullscreenToggle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

} // namespace orvane
