/*
 * Stacks a symbol and a caption in the middle of the view, with equal stretches above and below.
 * One restyle step colours both at construction and again at each theme change. The symbol's tint
 * is part of its pixmap, so a new colour means rendering the pixmap again.
 */
#include "app/ui/EmptyPromptView.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int symbolSide = 100;

QColor secondary(qreal opacity)
{
    QColor color = ui::Theme::shared().palette().secondaryLabel;
    // The factor multiplies the alpha the theme colour already has: 0.6 with a factor of 0.5 gives
    // 0.3.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}
} // namespace

EmptyPromptView::EmptyPromptView(const QString& systemName, const QString& title, QWidget* parent)
    : QWidget(parent), systemName_(systemName), title_(title), symbol_(new QLabel(this)), caption_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 0, 40, 0);
    column->setSpacing(20);
    column->addStretch();
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    column->addWidget(caption_, 0, Qt::AlignHCenter);
    column->addStretch();

    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setWordWrap(true);
    QFont font = ui::Font::preferred(ui::TextStyle::Title2);
    font.setWeight(QFont::DemiBold);
    caption_->setFont(font);
    caption_->setText(shownTitle());

    auto restyle = [this] {
        if (auto image = ui::SymbolImage::named(systemName_))
            symbol_->setPixmap(image->withTint(secondary(0.2)).pixmap(symbolSide, devicePixelRatioF()));
        QPalette palette = caption_->palette();
        palette.setColor(QPalette::WindowText, secondary(0.5));
        caption_->setPalette(palette);
    };
    restyle();
    // With this view as the context, the connection ends when the view is destroyed, so the
    // lambda's captured pointer is not used after that.
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, restyle);
}

QString EmptyPromptView::shownTitle() const
{
    // Qt returns the source text itself when it has no translation, so an untranslated title is
    // shown as given.
    return QCoreApplication::translate("EmptyPromptView", title_.toUtf8().constData());
}
