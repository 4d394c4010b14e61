/*
 * Builds Qt menus from Menu descriptions and opens them at a point or as a widget's context menu.
 * A MenuView stays empty until aboutToShow, when rebuild() asks the provider for a fresh Menu and
 * populate() turns its elements into actions, swatch rows, inline groups or submenus, which are
 * MenuViews that fill themselves in the same way. ContextMenu filters one widget's events and, on
 * a context menu request or a long left press, asks its own provider for a menu at that position
 * and shows it through MenuView::popup().
 */
#include "platform/ui/menu/MenuView.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Theme.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

namespace ui {

namespace {

// One colour swatch of a palette row.
class SwatchButton : public QToolButton {
public:
    SwatchButton(const MenuAction& action, QWidget* parent) : QToolButton(parent), action_(action)
    {
        setFixedSize(30, 30);
        setToolTip(action.title);
        setCursor(Qt::PointingHandCursor);
        setAutoRaise(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = action_.imageColor.value_or(Theme::shared().accentColor());
        const QRectF r = QRectF(rect()).adjusted(5, 5, -5, -5);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(r);
        // The ring marks the chosen, hovered or focused swatch. Its 2 pixel pen centred 1.5 from
        // the edge covers 0.5 to 2.5, which leaves a gap before the disc, inset by 5.
        if (action_.state == MenuAction::State::On || underMouse() || hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(palette().color(QPalette::WindowText), 2));
            p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

private:
    MenuAction action_;
};

} // namespace

MenuView::MenuView(const Menu& menu, QWidget* parent) : MenuView(MenuProvider([menu] { return menu; }), parent) {}

MenuView::MenuView(MenuProvider provider, QWidget* parent) : QMenu(parent), provider_(std::move(provider))
{
    connect(this, &QMenu::aboutToShow, this, &MenuView::rebuild);
}

MenuView* MenuView::popup(const Menu& menu, const QPoint& globalPos, QWidget* parent)
{
    return popup(MenuProvider([menu] { return menu; }), globalPos, parent);
}

// The view deletes itself once closed, so the caller must not delete it, and should hold the
// result in a QPointer if it is kept. QMenu::popup() does not wait for a choice.
MenuView* MenuView::popup(MenuProvider provider, const QPoint& globalPos, QWidget* parent)
{
    auto* view = new MenuView(std::move(provider), parent);
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Qualified because the static popup() overloads hide the base class method.
    view->QMenu::popup(globalPos);
    return view;
}

void MenuView::rebuild()
{
    clear();
    const Menu menu = provider_ ? provider_() : Menu{};
    setTitle(menu.title);
    populate(this, menu.children);
}

void MenuView::populate(QMenu* into, const QList<MenuElement>& elements)
{
    for (const auto& element : elements) {
        switch (element.kind()) {
        case MenuElement::Kind::Action:
            addMenuAction(into, element.action());
            break;
        case MenuElement::Kind::Menu: {
            const Menu& sub = element.menu();
            if (sub.displayAsPalette) {
                addPalette(into, sub);
            } else if (sub.displayInline) {
                // Separators can double up or end the menu here; QMenu by default collapses
                // neighbouring ones and hides those at either end.
                if (!into->isEmpty())
                    into->addSeparator();
                if (!sub.title.isEmpty())
                    into->addSection(sub.title);
                populate(into, sub.children);
                into->addSeparator();
            } else {
                auto* submenu = new MenuView(MenuProvider([sub] { return sub; }), into);
                // The parent's row shows this title, but rebuild() sets it only when the submenu
                // opens, so it is needed now.
                submenu->setTitle(sub.title);
                if (auto symbol = SymbolImage::named(sub.image))
                    submenu->setIcon(symbol->icon(palette().color(QPalette::WindowText)));
                into->addMenu(submenu);
            }
            break;
        }
        case MenuElement::Kind::Deferred: {
            // A placeholder holds the place until the provider answers, then gives way to the elements.
            auto* placeholder = into->addAction(tr("Loading…"));
            placeholder->setEnabled(false);
            // The answer may come after the menu is gone or has been rebuilt, which deletes the
            // placeholder. Either pointer being null then drops the answer.
            QPointer<QMenu> guard(into);
            QPointer<QAction> slot(placeholder);
            element.provider()([this, guard, slot](QList<MenuElement> made) {
                if (!guard || !slot)
                    return;
                // populate() only appends, so the elements are made in a temporary menu and then
                // inserted one by one before the placeholder. A and B thus end up in that order
                // where the placeholder stood, and it is removed last because it marks the spot.
                QMenu scratch;
                populate(&scratch, made);
                for (QAction* a : scratch.actions()) {
                    a->setParent(guard);
                    guard->insertAction(slot, a);
                }
                guard->removeAction(slot);
                slot->deleteLater();
            });
            break;
        }
        }
    }
}

void MenuView::addMenuAction(QMenu* into, const MenuAction& action)
{
    if (action.hidden)
        return;
    auto* a = new QAction(into);
    // QMenu draws text after a tab in the shortcut column, which puts the subtitle at the far side
    // of the row.
    a->setText(action.subtitle.isEmpty() ? action.title : action.title + QLatin1Char('\t') + action.subtitle);
    a->setEnabled(!action.disabled);
    // Mixed is shown as checked, just like On.
    if (action.state != MenuAction::State::Off) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    if (auto symbol = SymbolImage::named(action.image)) {
        // The action's own colour wins over the destructive one, and the text colour comes last.
        // It is fixed at this point, so a theme change shows up the next time the menu is built.
        const QColor color = action.imageColor.value_or(action.destructive ? Theme::shared().palette().destructive
                                                                           : palette().color(QPalette::WindowText));
        a->setIcon(symbol->withTint(color).icon());
    }
    a->setProperty(destructiveProperty, action.destructive);
    auto handler = action.handler;
    connect(a, &QAction::triggered, a, [handler] {
        if (handler)
            handler();
    });
    into->addAction(a);
}

// Lays the visible actions out as swatches in one row held by a QWidgetAction, which takes
// ownership of the row. Children of other kinds are skipped.
void MenuView::addPalette(QMenu* into, const Menu& menu)
{
    auto* row = new QWidget(into);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    for (const auto& element : menu.children) {
        if (element.kind() != MenuElement::Kind::Action || element.action().hidden)
            continue;
        const MenuAction action = element.action();
        auto* swatch = new SwatchButton(action, row);
        QPointer<QMenu> guard(into);
        // Clicking a widget inside a QWidgetAction does not trigger the action or close the menu,
        // so both are done here. The walk up works because a submenu's parent is the menu that
        // holds it; ancestors that are not menus are passed over.
        connect(swatch, &QToolButton::clicked, row, [action, guard] {
            // Close the whole chain of menus as picking an item does.
            for (QWidget* w = guard; w; w = w->parentWidget())
                if (auto* m = qobject_cast<QMenu*>(w))
                    m->close();
            if (action.handler)
                action.handler();
        });
        layout->addWidget(swatch);
    }
    layout->addStretch();
    auto* widgetAction = new QWidgetAction(into);
    widgetAction->setDefaultWidget(row);
    into->addAction(widgetAction);
}

void MenuView::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // A checked item shows a checkmark, never its symbol in a sunken frame.
    if (option->checked && option->checkType != QStyleOptionMenuItem::NotCheckable)
        option->icon = QIcon();
    if (action && !action->isEnabled()) {
        const QColor disabled = Theme::shared().disabledLabel();
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            option->palette.setColor(QPalette::Disabled, role, disabled);
        // Styles that etch disabled text paint a second copy in the Light colour; transparent
        // makes it vanish.
        option->palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    }
    if (action && action->property(destructiveProperty).toBool()) {
        const QColor red = Theme::shared().palette().destructive;
        option->palette.setColor(QPalette::Text, red);
        option->palette.setColor(QPalette::WindowText, red);
        option->palette.setColor(QPalette::ButtonText, red);
        // Keeps the row in the destructive colour while it is highlighted.
        option->palette.setColor(QPalette::HighlightedText, red);
    }
}

ContextMenu::ContextMenu(QWidget* widget, Provider provider)
    : QObject(widget), widget_(widget), provider_(std::move(provider)), holdTimer_(new QTimer(this))
{
    holdTimer_->setSingleShot(true);
    holdTimer_->setInterval(longPressMs);
    // Only a hold that opened a menu swallows the release. If the provider declines, the release
    // still reaches the widget as a normal tap.
    connect(holdTimer_, &QTimer::timeout, this, [this] {
        swallowRelease_ = open(pressPos_) != nullptr;
    });
    widget->installEventFilter(this);
}

ContextMenu* ContextMenu::install(QWidget* widget, Provider provider)
{
    if (!widget)
        return nullptr;
    return new ContextMenu(widget, std::move(provider));
}

// Returns null when the provider has no menu for this position, which tells eventFilter() to let
// the event pass. onShown runs while the menu is open, since popup() returns at once.
MenuView* ContextMenu::open(const QPoint& localPos)
{
    if (!provider_)
        return nullptr;
    std::optional<Menu> menu = provider_(localPos);
    if (!menu)
        return nullptr;
    MenuView* view = MenuView::popup(*menu, widget_->mapToGlobal(localPos), widget_);
    if (view && onShown)
        onShown(localPos, view);
    return view;
}

bool ContextMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_)
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu: {
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (open(e->pos()))
            return true;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            pressPos_ = e->position().toPoint();
            // Clears a flag left by an earlier hold whose release never arrived here; otherwise
            // this press would lose its own release.
            swallowRelease_ = false;
            holdTimer_->start();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // A drag is not a hold. The distance is the sum of both axes: a move of (6, 4) makes 10
        // and keeps the timer, (6, 5) makes 11 and stops it.
        if (holdTimer_->isActive() && (e->position().toPoint() - pressPos_).manhattanLength() > 10)
            holdTimer_->stop();
        break;
    }
    case QEvent::MouseButtonRelease:
        holdTimer_->stop();
        if (swallowRelease_) {
            swallowRelease_ = false;
            return true; // the hold opened a menu: the release is not also a tap
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace ui
