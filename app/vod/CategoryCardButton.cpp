#include "app/vod/CategoryCardButton.h"

#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include <algorithm>

namespace {

constexpr int symbolSide = 18;
constexpr int leadingSpacing = 8;

// The card takes the appearance the window does not have.
bool drawsDark()
{
    return !ui::Theme::shared().isDark();
}

} // namespace

CategoryCardButton::CategoryCardButton(QString title, QWidget* parent)
    : QAbstractButton(parent), title_(std::move(title)), spinner_(new ui::SpinnerView(this, 8))
{
    setAccessibleName(title_);
    setFont(ui::Font::preferred(ui::TextStyle::Headline));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    spinner_->setColor(QColor(Qt::white));
    spinner_->hide();
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, qOverload<>(&QWidget::update));
}

bool CategoryCardButton::showsSpinner() const
{
    return selected_ && loading_;
}

void CategoryCardButton::setLook(bool selected, bool loading)
{
    const bool resized = selected != selected_;
    selected_ = selected;
    loading_ = loading;
    spinner_->setVisible(showsSpinner());
    if (resized) {
        updateGeometry();
        // The accent comes in or goes out on a spring, as the selection moves from card to card.
        ui::Animation::animate(this, "selectionFill", selected ? 1.0 : 0.0, ui::Animation::springSettleMs,
                               ui::Animation::Curve::Spring);
    }
    update();
}

void CategoryCardButton::setSelectionFill(qreal fill)
{
    selectionFill_ = fill;
    update();
}

int CategoryCardButton::leadingWidth() const
{
    return selected_ ? symbolSide + leadingSpacing : 0;
}

QSize CategoryCardButton::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(title_);
    return {textWidth + leadingWidth() + 2 * horizontalInset + 2 * shadowMargin, pillHeight + 2 * shadowMargin};
}

QRect CategoryCardButton::pillRect() const
{
    return rect().adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
}

void CategoryCardButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const QRect pill = pillRect();
    spinner_->setGeometry(pill.left() + horizontalInset, pill.center().y() - symbolSide / 2 + 1, symbolSide, symbolSide);
}

void CategoryCardButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    const bool dark = drawsDark();
    ui::ShadowPainter::paint(p, pill, pill.height() / 2, {QColor(0, 0, 0, 84), 2, QPointF(0, 0.8)});
    const QPainterPath shape = ui::Shapes::capsule(pill);
    const qreal accentShare = std::clamp(selectionFill_, 0.0, 1.0);
    if (accentShare < 1) {
        QColor material = ui::MaterialPainter::color(ui::Material::Regular, dark);
        material.setAlphaF(material.alphaF() * 0.4 * (1 - accentShare));
        p.fillPath(shape, material);
    }
    if (accentShare > 0) {
        QColor accent = ui::Theme::shared().accentColor();
        accent.setAlphaF(accent.alphaF() * accentShare);
        p.fillPath(shape, accent);
    }
    const QColor label = dark ? ui::Theme::darkPalette().label : ui::Theme::lightPalette().label;
    int x = int(pill.left()) + horizontalInset;
    if (showsSymbol()) {
        if (const auto symbol = ui::SymbolImage::named(QStringLiteral("popcorn.fill")))
            p.drawPixmap(x, int(pill.center().y()) - symbolSide / 2 + 1,
                         symbol->withTint(label).pixmap(symbolSide, devicePixelRatioF()));
    }
    x += leadingWidth();
    p.setPen(label);
    p.setFont(font());
    p.drawText(QRectF(x, pill.top(), pill.right() - horizontalInset - x, pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
               title_);
    if (hasFocus()) {
        p.setPen(QPen(ui::Theme::shared().accentColor(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ui::Shapes::capsule(pill.adjusted(-1, -1, 1, 1)));
    }
}
