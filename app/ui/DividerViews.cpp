/*
 * Builds titles between two thin rules and rows of buttons, and recolours buttons as the keyboard
 * focus moves. One layout helper serves both the button and the label variant. Each button's owner
 * installs itself as an event filter, turns focus events into a colour and passes it to
 * applyDividerColor. That function also retints the symbol, whose name it reads from the button's
 * "dividerSymbol" property, so the property has to be set before a colour is applied.
 */
#include "app/ui/DividerViews.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int ruleInset = 80;

QFont titleFont() { return ui::Font::system(34, QFont::DemiBold); }

// The shared layout: the title view centred, a 2-point rule on each side `gap` away from it.
void layoutWithRules(QWidget* view, QWidget* title, int gap)
{
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(ruleInset, 0, ruleInset, 0);
    row->setSpacing(gap);
    // The second pass adds the title before its rule, which gives rule, title, rule. Both rules
    // have stretch 1 and the title 0, so they share the leftover width equally and keep the title
    // centred.
    for (int side = 0; side < 2; ++side) {
        auto* rule = new QWidget(view);
        rule->setFixedHeight(2);
        rule->setAutoFillBackground(true);
        ui::setThemedRole(rule, QPalette::Window, [](const ui::Palette& palette) {
            QColor c = palette.separator;
            // This replaces the separator's own alpha instead of multiplying it, so the rule is
            // 10% opaque whatever the theme gives.
            c.setAlphaF(0.1);
            return c;
        });
        rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (side == 1)
            row->addWidget(title, 0, Qt::AlignVCenter);
        row->addWidget(rule, 1, Qt::AlignVCenter);
    }
    title->setFixedHeight(58);
}
} // namespace

namespace divider {

QColor restingColor() { return ui::Theme::shared().palette().tertiaryLabel; }
QColor focusedColor() { return QColor(0, 0, 0, 204); }

void applyDividerColor(QToolButton* button, const QColor& color)
{
    if (!button)
        return;
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, color);
    p.setColor(QPalette::WindowText, color);
    button->setPalette(p);
    // HexArgb keeps the alpha: black at 204 becomes #cc000000, where the default name format would
    // drop it and give solid black.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                              .arg(color.name(QColor::HexArgb)));
    // A button without the property yields an empty string, and its icon is left alone.
    const QString symbol = button->property("dividerSymbol").toString();
    if (!symbol.isEmpty())
        if (auto image = ui::SymbolImage::named(symbol))
            button->setIcon(image->withTint(color).icon());
}

} // namespace divider

DividerButton::DividerButton(QWidget* parent) : QWidget(parent), titleButton_(new QToolButton(this))
{
    titleButton_->setFocusPolicy(Qt::StrongFocus);
    titleButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    titleButton_->setLayoutDirection(Qt::RightToLeft); // the symbol after the title
    titleButton_->installEventFilter(this);
    layoutWithRules(this, titleButton_, 15);
}

void DividerButton::configure(const QString& title, const std::optional<QString>& image)
{
    symbol_ = image.value_or(QStringLiteral("chevron.down"));
    // Set before applyColor below, which makes the icon from this property; in the other order the
    // button would show the previous symbol or none.
    titleButton_->setProperty("dividerSymbol", symbol_);
    titleButton_->setText(title);
    titleButton_->setFont(titleFont());
    titleButton_->setIconSize(QSize(28, 28));
    applyColor(divider::restingColor());
}

void DividerButton::applyColor(const QColor& color) { divider::applyDividerColor(titleButton_, color); }

bool DividerButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == titleButton_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        applyColor(event->type() == QEvent::FocusIn ? divider::focusedColor() : divider::restingColor());
    // False lets the event go on to the button, which still has to handle its own focus change.
    return false;
}

DividerLabel::DividerLabel(QWidget* parent) : QWidget(parent), titleLabel_(new QLabel(this))
{
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setFont(titleFont());
    titleLabel_->setAlignment(Qt::AlignCenter);
    ui::setThemedRole(titleLabel_, QPalette::WindowText, [](const ui::Palette&) { return divider::restingColor(); });
    layoutWithRules(this, titleLabel_, 30);
}

DividerToolbar::DividerToolbar(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(0, 0, 0, 0);
}

void DividerToolbar::setItems(const QList<Item>& items)
{
    items_ = items;
    rebuild();
}

void DividerToolbar::setDistribution(Distribution distribution)
{
    distribution_ = distribution;
    rebuild();
}

// Replaces all the buttons after a change of items or distribution. Pointers taken from buttons()
// earlier are dangling afterwards, so callers must fetch them again. Deleting a widget also takes
// it out of its layout, which is why row_ needs no clearing.
void DividerToolbar::rebuild()
{
    qDeleteAll(buttons_);
    buttons_.clear();
    for (const Item& item : std::as_const(items_)) {
        auto* button = new QToolButton(this);
        button->setText(item.title);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolButtonStyle(item.image ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
        button->setProperty("dividerTag", item.tag);
        if (item.image)
            button->setProperty("dividerSymbol", *item.image);
        // fillEqually combines the expanding policy with stretch 1 below, so the buttons divide
        // the row; fill uses the preferred policy and stretch 0.
        button->setSizePolicy(distribution_ == Distribution::fillEqually ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                              QSizePolicy::Fixed);
        // The handler keeps its own copy, because the item it came from belongs to items_, which
        // the next setItems replaces.
        auto action = item.action;
        connect(button, &QToolButton::clicked, this, [action] {
            if (action)
                action();
        });
        button->installEventFilter(this);
        divider::applyDividerColor(button, divider::restingColor());
        row_->addWidget(button, distribution_ == Distribution::fillEqually ? 1 : 0);
        buttons_.append(button);
    }
}

bool DividerToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* button = qobject_cast<QToolButton*>(watched);
        // Only buttons of the current row are recoloured.
        if (button && buttons_.contains(button))
            divider::applyDividerColor(button, event->type() == QEvent::FocusIn ? divider::focusedColor() : divider::restingColor());
    }
    return false;
}
