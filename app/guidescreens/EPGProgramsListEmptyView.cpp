/*
 * Builds a fixed placeholder in its constructor: a faint calendar symbol over a caption, centred
 * vertically by a stretch at either end, with colours read from the theme at that moment.
 */
#include "app/guidescreens/EPGProgramsListEmptyView.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

EPGProgramsListEmptyView::EPGProgramsListEmptyView(QWidget* parent) : QWidget(parent)
{
    const ui::Palette& palette = ui::Theme::shared().palette();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(20);
    layout->addStretch();
    auto* symbol = new QLabel(this);
    QColor symbolColor = palette.secondaryLabel;
    // Scales the alpha the palette colour already has instead of replacing it: 0.6 would become
    // 0.12.
    symbolColor.setAlphaF(symbolColor.alphaF() * 0.2);
    // Without an image the label simply stays blank and the caption still shows.
    if (auto image = ui::SymbolImage::system(QStringLiteral("calendar"), symbolColor))
        symbol->setPixmap(image->pixmap(100, devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    auto* label = new QLabel(text(), this);
    label->setObjectName(QStringLiteral("emptyText"));
    QFont font = ui::Font::preferred(ui::TextStyle::Title2);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QColor textColor = palette.secondaryLabel;
    textColor.setAlphaF(textColor.alphaF() * 0.5);
    // HexArgb keeps the alpha in the style sheet; the default name() would drop it and paint the
    // text opaque.
    label->setStyleSheet(QStringLiteral("color: %1").arg(textColor.name(QColor::HexArgb)));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    layout->addStretch();
}

QString EPGProgramsListEmptyView::text()
{
    return tr("No Programs");
}
