#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class MenuElement;

// One choice of a menu.
struct MenuAction {
    enum class State { Off, On, Mixed };
    QString title;
    QString subtitle;
    QString image;                     // symbol name
    std::optional<QColor> imageColor;  // palette swatches and tinted symbols keep this colour
    bool destructive = false;
    bool disabled = false;
    bool hidden = false;
    State state = State::Off;          // On draws a checkmark
    std::function<void()> handler;
};

// A titled group of elements: a submenu, or shown inline between separators, or as one row of
// colour swatches (a palette).
struct Menu {
    QString title;
    QString subtitle;
    QString image;
    bool displayInline = false;
    bool displayAsPalette = false;
    bool destructive = false;
    QList<MenuElement> children;
};

// An element of a menu: an action, a menu, or elements made each time the menu opens (the
// provider hands them to its completion, at once or later).
class MenuElement {
public:
    enum class Kind { Action, Menu, Deferred };
    using Completion = std::function<void(QList<MenuElement>)>;
    using Provider = std::function<void(Completion)>;

    MenuElement(MenuAction action) : kind_(Kind::Action), action_(std::make_shared<MenuAction>(std::move(action))) {}
    MenuElement(Menu menu) : kind_(Kind::Menu), menu_(std::make_shared<Menu>(std::move(menu))) {}
    static MenuElement deferred(Provider provider)
    {
        MenuElement e{MenuAction{}};
        e.kind_ = Kind::Deferred;
        e.action_.reset();
        e.provider_ = std::move(provider);
        return e;
    }

    Kind kind() const { return kind_; }
    const MenuAction& action() const { return *action_; }
    const Menu& menu() const { return *menu_; }
    const Provider& provider() const { return provider_; }

private:
    Kind kind_;
    std::shared_ptr<const MenuAction> action_;
    std::shared_ptr<const Menu> menu_;
    Provider provider_;
};

// A menu made anew each time it opens.
using MenuProvider = std::function<Menu()>;

} // namespace ui
