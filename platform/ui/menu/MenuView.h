#pragma once

#include "platform/ui/menu/Menu.h"

#include <QMenu>

namespace ui {

// A Qt menu showing one of our menus: sections for inline groups, submenus, checkmarks, subtitles
// in the trailing column, destructive items in red, palette rows of swatches. With a provider the
// elements are rebuilt each time the menu opens.
class MenuView : public QMenu {
    Q_OBJECT
public:
    explicit MenuView(const Menu& menu, QWidget* parent = nullptr);
    explicit MenuView(MenuProvider provider, QWidget* parent = nullptr);

    // Shows a menu at a global position and returns at once; the view deletes itself when closed.
    static MenuView* popup(const Menu& menu, const QPoint& globalPos, QWidget* parent = nullptr);
    static MenuView* popup(MenuProvider provider, const QPoint& globalPos, QWidget* parent = nullptr);

    static constexpr const char* destructiveProperty = "ui_destructive";

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void rebuild();
    void populate(QMenu* into, const QList<MenuElement>& elements);
    void addMenuAction(QMenu* into, const MenuAction& action);
    void addPalette(QMenu* into, const Menu& menu);
    MenuProvider provider_;
};

// A context menu on right-click and on press-and-hold (long press) over a widget. The provider is
// asked at each opening with the position in the widget; no menu, nothing opens.
class ContextMenu : public QObject {
    Q_OBJECT
public:
    using Provider = std::function<std::optional<Menu>(const QPoint& localPos)>;
    static ContextMenu* install(QWidget* widget, Provider provider);
    static constexpr int longPressMs = 500;

    // Opens the menu for a position as a right-click would; returns the shown view or nullptr.
    MenuView* open(const QPoint& localPos);
    // Told of every menu this opens, with the position it was opened for (to mark what it is for
    // while it is open).
    std::function<void(const QPoint& localPos, MenuView* view)> onShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ContextMenu(QWidget* widget, Provider provider);
    QWidget* widget_;
    Provider provider_;
    class QTimer* holdTimer_;
    QPoint pressPos_;
    bool swallowRelease_ = false;
};

} // namespace ui
