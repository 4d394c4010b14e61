#include "app/shell/settings/ListLabel.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace shell {

ListLabel::ListLabel(QString title, QString symbol, std::optional<ui::TextStyle> imageFont, QColor color, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), symbol_(std::move(symbol)), imageFont_(imageFont), color_(std::move(color))
{
    setFont(ui::Font::preferred(ui::TextStyle::Body));
    setAttribute(Qt::WA_TransparentForMouseEvents); // the row takes the clicks
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, qOverload<>(&QWidget::update));
}

SettingsLabelStyle ListLabel::style() const
{
    return SettingsLabelStyle{ui::Theme::shared().isDark(), SettingsLabelStyle::scaled(1.0), color_};
}

qreal ListLabel::symbolSide() const
{
    const QFont font = ui::Font::preferred(imageFont_.value_or(ui::TextStyle::Body));
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
}

QSize ListLabel::sizeHint() const
{
    const qreal tile = std::max(style().tileSide(), symbolSide());
    const int textWidth = fontMetrics().horizontalAdvance(title_) + 2; // eliding measures a little wider
    return {int(std::ceil(tile)) + spacing + textWidth, std::max(int(std::ceil(tile)), fontMetrics().height())};
}

void ListLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SettingsLabelStyle labelStyle = style();
    std::optional<ui::SymbolImage> symbol = ui::SymbolImage::named(symbol_);
    if (!symbol)
        symbol = ui::SymbolImage::named(QStringLiteral("questionmark"));
    const QPixmap icon = labelStyle.makeIcon(*symbol, symbolSide(), devicePixelRatioF());
    const QSizeF iconSize = QSizeF(icon.size()) / icon.devicePixelRatio();
    p.drawPixmap(QPointF(0, (height() - iconSize.height()) / 2), icon);

    p.setPen(ui::Theme::shared().palette().label);
    p.setFont(font());
    const QRectF text(iconSize.width() + spacing, 0, width() - iconSize.width() - spacing, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(title_, Qt::ElideRight, int(text.width())));
}

} // namespace shell
