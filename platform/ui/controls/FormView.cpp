#include "platform/ui/controls/FormView.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace ui {

namespace {
constexpr int rowHeight = 44;
constexpr int inset = 20;

class Card : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (property("plain").toBool())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::shared().palette().secondaryGroupedBackground);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        // Hairlines between rows, inset from the leading edge.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Theme::shared().palette().separator, 1));
        const auto rows = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* row : rows)
            if (!row->isHidden() && row->geometry().bottom() < height() - 2)
                p.drawLine(QPointF(16, row->geometry().bottom() + 0.5), QPointF(width(), row->geometry().bottom() + 0.5));
    }
};

QLabel* textLabel(const QString& text, TextStyle style, std::function<QColor(const Palette&)> color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Font::preferred(style));
    setThemedRole(label, QPalette::WindowText, std::move(color));
    return label;
}

QColor secondaryText(const Palette& palette) { return palette.secondaryLabel; }
} // namespace

FormView::FormView(QWidget* parent) : QScrollArea(parent), content_(new QWidget), layout_(new QVBoxLayout(content_))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    layout_->setContentsMargins(inset, 16, inset, 16);
    layout_->setSpacing(24);
    layout_->addStretch();
    setWidget(content_);
    setThemedRole(content_, QPalette::Window, &Palette::groupedBackground);
    content_->setAutoFillBackground(true);
    setThemedRole(viewport(), QPalette::Window, &Palette::groupedBackground);
}

FormSection* FormView::addSection(const QString& header, const QString& footer)
{
    auto* section = new FormSection(header, footer, content_);
    layout_->insertWidget(layout_->count() - 1, section);
    sections_.append(section);
    return section;
}

void FormView::clear()
{
    for (auto* s : sections_)
        s->deleteLater();
    sections_.clear();
}

FormSection::FormSection(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent), card_(new Card(this)), cardLayout_(new QVBoxLayout(card_))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    header_ = textLabel(header.toUpper(), TextStyle::Footnote, secondaryText, this);
    header_->setContentsMargins(16, 0, 16, 0);
    header_->setVisible(!header.isEmpty());
    footer_ = textLabel(footer, TextStyle::Footnote, secondaryText, this);
    footer_->setWordWrap(true);
    footer_->setContentsMargins(16, 0, 16, 0);
    footer_->setVisible(!footer.isEmpty());
    cardLayout_->setContentsMargins(0, 0, 0, 0);
    cardLayout_->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(card_);
    layout->addWidget(footer_);
}

void FormSection::setPlain(bool plain)
{
    plain_ = plain;
    card_->setProperty("plain", plain);
    card_->update();
}

QWidget* FormSection::addRow(QWidget* content)
{
    auto* row = new QWidget(card_);
    auto* layout = new QHBoxLayout(row);
    if (plain_)
        layout->setContentsMargins(0, 0, 0, 0);
    else
        layout->setContentsMargins(16, 4, 16, 4);
    layout->addWidget(content);
    row->setMinimumHeight(rowHeight);
    cardLayout_->addWidget(row);
    rows_.append(row);
    return row;
}

QWidget* FormSection::addRow(const QString& title, QWidget* accessory)
{
    auto* row = new QWidget(card_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->addWidget(textLabel(title, TextStyle::Body, [](const Palette& palette) { return palette.label; }, row), 1);
    if (accessory) {
        accessory->setParent(row);
        layout->addWidget(accessory, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    row->setMinimumHeight(rowHeight);
    cardLayout_->addWidget(row);
    rows_.append(row);
    return row;
}

QWidget* FormSection::addButtonRow(const QString& title, std::function<void()> action, bool destructive)
{
    auto* label = textLabel(title, TextStyle::Body, [destructive](const Palette& palette) {
        return destructive ? palette.destructive : Theme::shared().accentColor();
    }, nullptr);
    QWidget* row = addRow(label);
    row->setCursor(Qt::PointingHandCursor);
    actions_.insert(row, std::move(action));
    row->installEventFilter(this);
    return row;
}

QWidget* FormSection::addNavigationRow(const QString& title, const QString& value, std::function<void()> action)
{
    auto* accessory = new QWidget;
    auto* layout = new QHBoxLayout(accessory);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textLabel(value, TextStyle::Body, secondaryText, accessory));
    auto* chevron = new QLabel(accessory);
    followTheme(chevron, [chevron] {
        chevron->setPixmap(SymbolImage::named(QStringLiteral("chevron.right"))->withTint(Theme::shared().palette().tertiaryLabel).pixmap(14));
    });
    layout->addWidget(chevron);
    QWidget* row = addRow(title, accessory);
    row->setCursor(Qt::PointingHandCursor);
    actions_.insert(row, std::move(action));
    row->installEventFilter(this);
    return row;
}

void FormSection::removeRow(QWidget* row)
{
    if (!rows_.removeOne(row))
        return;
    actions_.remove(row);
    cardLayout_->removeWidget(row);
    row->hide();
    row->deleteLater();
    card_->update();
}

bool FormSection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* row = qobject_cast<QWidget*>(watched);
        auto* e = static_cast<QMouseEvent*>(event);
        if (row && e->button() == Qt::LeftButton && row->rect().contains(e->position().toPoint())) {
            const auto it = actions_.constFind(row);
            if (it == actions_.constEnd())
                return false;
            if (*it)
                (*it)();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
