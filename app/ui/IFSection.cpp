#include "app/ui/IFSection.h"

#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class SectionCard : public QWidget {
public:
    explicit SectionCard(bool drawn, QWidget* parent) : QWidget(parent), drawn_(drawn)
    {
        connect(&ui::Theme::shared(), &ui::Theme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!drawn_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(12, 0, -12, -12);
        const QPainterPath shape = ui::Shapes::continuousRoundedRect(card, IFSection::cornerRadius);
        if (ui::Theme::shared().isDark()) {
            p.fillPath(shape, QColor(128, 128, 128, 51));
            ui::Shapes::strokeInside(p, card, IFSection::cornerRadius, QColor(255, 255, 255, 13), 1);
        } else {
            ui::ShadowPainter::paint(p, card.translated(0, 0.15), IFSection::cornerRadius,
                                     {QColor(0, 0, 0, 84), 0.3, QPointF(0, 0), std::nullopt});
            p.fillPath(shape, QColor(255, 255, 255, 250));
        }
    }

private:
    bool drawn_;
};

} // namespace

IFSection::IFSection(std::optional<QString> title, IFSectionStyle background, Qt::Alignment alignment, int spacing,
                     const QList<QWidget*>& content, QWidget* parent)
    : QWidget(parent), background_(background)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (title) {
        header_ = new QLabel(*title, this);
        header_->setTextFormat(Qt::PlainText);
        QFont f = header_->font();
        f.setBold(true);
        header_->setFont(f);
        ui::setThemedRole(header_, QPalette::WindowText, [](const ui::Palette& palette) {
            QColor c = palette.secondaryLabel;
            c.setAlphaF(c.alphaF() * 0.8);
            return c;
        });
        header_->setContentsMargins(22, 0, 18, 0);
        layout->addWidget(header_);
    }
    const bool drawn = background != IFSectionStyle::hidden;
    card_ = new SectionCard(drawn, this);
    auto* column = new QVBoxLayout(card_);
    // Inside the card 10 above and below and 12 at the sides; the card itself keeps 12 at the
    // sides and below.
    column->setContentsMargins(drawn ? 24 : 0, drawn ? 10 : 0, drawn ? 24 : 0, drawn ? 22 : 0);
    column->setSpacing(spacing);
    // Rows that stretch (a title, a spacer, a value) take the whole width; the alignment places the rest.
    for (QWidget* widget : content)
        column->addWidget(widget, 0, (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) ? Qt::Alignment() : alignment);
    layout->addWidget(card_);
}
