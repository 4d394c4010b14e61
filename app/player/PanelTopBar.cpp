#include "app/player/PanelTopBar.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

PanelTopBar::PanelTopBar(const QString& title, std::function<void()> back, QWidget* parent)
    : FakeNavigationBar(Size::small, parent), title_(new QLabel(title, this)), back_(new QToolButton(this))
{
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setIconSize(QSize(22, 22));
    back_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
    back_->setAccessibleName(tr("Back"));
    const auto paintArrow = [this] {
        // The primary colour, not the bar's tint.
        if (auto arrow = ui::SymbolImage::named(QStringLiteral("arrow.backward")))
            back_->setIcon(arrow->withTint(ui::Theme::shared().palette().label).icon());
        QPalette palette = title_->palette();
        palette.setColor(QPalette::WindowText, ui::Theme::shared().palette().label);
        title_->setPalette(palette);
    };
    paintArrow();
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, paintArrow);
    connect(back_, &QToolButton::clicked, this, [back = std::move(back)] {
        if (back)
            back();
    });
    addWidget(back_);
    addStretch();
    // The title is centred over the whole bar, not between the arrow and the edge.
    title_->setFont(ui::Font::preferred(ui::TextStyle::Headline));
    title_->setAlignment(Qt::AlignCenter);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PanelTopBar::resizeEvent(QResizeEvent* event)
{
    FakeNavigationBar::resizeEvent(event);
    const int inset = sideMargin + back_->sizeHint().width() + spacing;
    title_->setGeometry(inset, 0, std::max(0, width() - 2 * inset), height());
}
