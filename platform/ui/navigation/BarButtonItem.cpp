#include "platform/ui/navigation/BarButtonItem.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QToolButton>

namespace ui {

BarButtonItem::BarButtonItem(Kind kind, QObject* parent) : QObject(parent), kind_(kind) {}

BarButtonItem::~BarButtonItem()
{
    if (customView_ && !customView_->parent())
        delete customView_;
}

BarButtonItem* BarButtonItem::withTitle(const QString& title, std::function<void()> action, QObject* parent)
{
    auto* item = new BarButtonItem(Kind::Button, parent);
    item->title_ = title;
    item->action_ = std::move(action);
    return item;
}

BarButtonItem* BarButtonItem::withImage(const QString& symbolName, std::function<void()> action, QObject* parent)
{
    auto* item = new BarButtonItem(Kind::Button, parent);
    item->image_ = symbolName;
    item->action_ = std::move(action);
    return item;
}

BarButtonItem* BarButtonItem::withMenu(const QString& symbolName, MenuProvider menu, QObject* parent)
{
    auto* item = withImage(symbolName, {}, parent);
    item->setMenu(std::move(menu), true);
    return item;
}

BarButtonItem* BarButtonItem::withCustomView(QWidget* view, QObject* parent)
{
    auto* item = new BarButtonItem(Kind::CustomView, parent);
    item->customView_ = view;
    return item;
}

BarButtonItem* BarButtonItem::flexibleSpace(QObject* parent) { return new BarButtonItem(Kind::FlexibleSpace, parent); }

BarButtonItem* BarButtonItem::fixedSpace(int width, QObject* parent)
{
    auto* item = new BarButtonItem(Kind::FixedSpace, parent);
    item->width_ = width;
    return item;
}

void BarButtonItem::setTitle(const QString& title) { title_ = title; emit changed(); }
void BarButtonItem::setImage(const QString& symbolName) { image_ = symbolName; emit changed(); }
void BarButtonItem::setStyle(Style style) { style_ = style; emit changed(); }
void BarButtonItem::setEnabled(bool enabled) { enabled_ = enabled; emit changed(); }
void BarButtonItem::setTintColor(std::optional<QColor> color) { tint_ = std::move(color); emit changed(); }

void BarButtonItem::setMenu(MenuProvider menu, bool primaryAction)
{
    menu_ = std::move(menu);
    menuIsPrimary_ = primaryAction;
    emit changed();
}

void BarButtonItem::trigger()
{
    if (!enabled_)
        return;
    if (action_)
        action_();
}

void BarButtonItem::refresh(QToolButton* button) const
{
    const QColor tint = tint_.value_or(Theme::shared().accentColor());
    button->setEnabled(enabled_);
    QFont font = Font::preferred(TextStyle::Body);
    if (style_ == Style::Done)
        font.setWeight(QFont::DemiBold);
    button->setFont(font);
    if (auto symbol = SymbolImage::named(image_)) {
        button->setIcon(symbol->withTint(enabled_ ? tint : Theme::shared().palette().tertiaryLabel).icon());
        button->setIconSize(QSize(22, 22));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setToolTip(title_);
    } else {
        button->setText(title_);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, tint);
    pal.setColor(QPalette::WindowText, tint);
    button->setPalette(pal);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 4px; color: %1; }"
                                         "QToolButton:disabled { color: %2; }"
                                         "QToolButton::menu-indicator { image: none; }")
                              .arg(tint.name(QColor::HexArgb), Theme::shared().palette().tertiaryLabel.name(QColor::HexArgb)));
    button->adjustSize();
}

QWidget* BarButtonItem::makeWidget(QWidget* parent)
{
    switch (kind_) {
    case Kind::CustomView:
        if (customView_)
            customView_->setParent(parent);
        return customView_;
    case Kind::FlexibleSpace:
    case Kind::FixedSpace:
        return nullptr;
    case Kind::Button:
        break;
    }
    auto* button = new QToolButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    refresh(button);
    connect(this, &BarButtonItem::changed, button, [this, button] { refresh(button); });
    connect(button, &QToolButton::clicked, this, [this, button] {
        if (menu_ && menuIsPrimary_) {
            MenuView::popup(menu_, button->mapToGlobal(QPoint(0, button->height())), button);
            return;
        }
        trigger();
    });
    if (menu_ && !menuIsPrimary_) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this, button](const QPoint& pos) {
            MenuView::popup(menu_, button->mapToGlobal(pos), button);
        });
    }
    return button;
}

} // namespace ui
