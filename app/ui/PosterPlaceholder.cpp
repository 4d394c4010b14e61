#include "app/ui/PosterPlaceholder.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"

#include <QPainter>

namespace {
const QColor fill(0x1C, 0x1C, 0x1C);
const QColor divider(0x54, 0x54, 0x58, 153); // the dark appearance's separator
} // namespace

PosterPlaceholder::PosterPlaceholder(Kind kind, QString name, QWidget* parent) : QWidget(parent), kind_(kind), name_(std::move(name)) {}

void PosterPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), fill);
    auto symbol = ui::SymbolImage::named(QStringLiteral("film"));
    const QColor symbolInk(255, 255, 255, 102);
    const QColor nameInk(255, 255, 255, 128);
    if (kind_ == Kind::Film) {
        const int band = 44;
        const QRect symbolArea(0, 0, width(), std::max(0, height() - band - 1));
        const int side = std::min({54, symbolArea.width(), symbolArea.height()});
        if (symbol && side > 0)
            p.drawPixmap(symbolArea.center().x() - side / 2, symbolArea.center().y() - side / 2,
                         symbol->withTint(symbolInk).pixmap(side, devicePixelRatioF()));
        p.fillRect(QRect(0, symbolArea.bottom() + 1, width(), 1), divider);
        QFont font = ui::Font::system(12, QFont::Medium);
        p.setFont(font);
        p.setPen(nameInk);
        p.setClipRect(QRect(0, height() - band, width(), band));
        p.drawText(QRect(6, height() - band + 6, width() - 12, band - 12), Qt::AlignCenter | Qt::TextWordWrap, name_);
        return;
    }
    const int half = width() / 2;
    const int side = std::min({54, half, height()});
    if (symbol && side > 0)
        p.drawPixmap(half / 2 - side / 2, height() / 2 - side / 2, symbol->withTint(symbolInk).pixmap(side, devicePixelRatioF()));
    p.fillRect(QRect(half, 0, 1, height()), divider);
    QFont font = ui::Font::system(26, QFont::Medium);
    font.setStretch(QFont::Condensed);
    p.setFont(font);
    p.setPen(nameInk);
    p.drawText(QRect(half + 1, 0, width() - half - 1, height()), Qt::AlignCenter | Qt::TextWordWrap, name_);
}
