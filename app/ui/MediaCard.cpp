#include "app/ui/MediaCard.h"

#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal cornerRadius = 15;

QLabel* rowText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Font::preferred(ui::TextStyle::Footnote));
    QFont f = label->font();
    f.setWeight(QFont::Medium);
    label->setFont(f);
    return label;
}

// A title at the leading edge, the value at the trailing edge.
QWidget* titledRow(const MediaCard::Row& row, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rowText(row.title, widget));
    layout->addStretch(1);
    if (!row.value.isNull()) {
        QLabel* value = rowText(row.value, widget);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (row.oneLine) {
            value->setText(value->fontMetrics().elidedText(row.value, Qt::ElideRight, MediaCard::cardWidth - 120));
            value->setToolTip(row.value);
        } else {
            value->setWordWrap(true);
        }
        layout->addWidget(value, 4);
    }
    return widget;
}

QWidget* hairline(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128, 26));
    line->setPalette(p);
    return line;
}
} // namespace

MediaCard::MediaCard(const QString& title, const QList<Row>& rows, QWidget* parent) : QWidget(parent)
{
    setFixedWidth(cardWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(4);
    layout->addWidget(titledRow(Row{title, QString(), false}, this));
    for (const Row& row : rows) {
        layout->addWidget(hairline(this));
        layout->addWidget(titledRow(row, this));
    }
}

void MediaCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    ui::ShadowPainter::paint(p, card.translated(0, 0.2), cornerRadius, {QColor(0, 0, 0, 84), 1, QPointF(0, 0), std::nullopt});
    ui::MaterialPainter::paint(p, ui::Shapes::continuousRoundedRect(card, cornerRadius), ui::Material::Regular);
}
