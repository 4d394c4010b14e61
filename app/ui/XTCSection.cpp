/*
 * Stacks a headline title above a content widget, with the inset applied to the title alone so the
 * content can use the full width.
 */
#include "app/ui/XTCSection.h"

#include "platform/ui/theme/Font.h"

#include <QLabel>
#include <QVBoxLayout>

XTCSection::XTCSection(const QString& title, QWidget* content, QWidget* parent) : QWidget(parent), title_(new QLabel(title, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(ui::Font::preferred(ui::TextStyle::Headline));
    title_->setContentsMargins(18, 0, 18, 0);
    layout->addWidget(title_);
    // Without content the section is just its title.
    if (content)
        layout->addWidget(content);
}
