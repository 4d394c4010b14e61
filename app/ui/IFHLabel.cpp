#include "app/ui/IFHLabel.h"

#include "platform/ui/theme/Font.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
QFont rowFont()
{
    QFont font = ui::Font::preferred(ui::TextStyle::Callout);
    font.setWeight(QFont::Medium);
    return font;
}

QLabel* valueLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}
} // namespace

IFHLabel::IFHLabel(const QString& title, QWidget* value, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title, this)), value_(value)
{
    setFont(rowFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_, 1);
    layout->addStretch(0);
    if (value_) {
        value_->setParent(this);
        value_->setFont(rowFont());
        layout->addWidget(value_, 1);
    }
}

IFHLabel::IFHLabel(const QString& title, const QString& value, QWidget* parent) : IFHLabel(title, valueLabel(value), parent) {}
