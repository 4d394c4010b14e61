#include "KitTestSupport.h"

#include "platform/ui/menu/MenuView.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QTest>
#include <QWidgetAction>

using namespace ui;

namespace {

QStringList texts(QMenu* menu)
{
    QStringList list;
    for (QAction* a : menu->actions())
        list << (a->isSeparator() ? QString("---") : a->text());
    return list;
}

void openAndClose(QMenu* menu)
{
    menu->popup(QPoint(10, 10));
    uitest::settle();
    menu->hide();
}

} // namespace

TEST(MenuTest, ProviderIsAskedAnewAtEachOpening)
{
    int openings = 0;
    QString chosen;
    MenuView view([&] {
        ++openings;
        Menu menu;
        menu.children << MenuAction{.title = QString("Opened %1").arg(openings), .handler = [&] { chosen = "first"; }};
        return menu;
    });
    openAndClose(&view);
    EXPECT_EQ(texts(&view), QStringList({"Opened 1"}));
    openAndClose(&view);
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(texts(&view), QStringList({"Opened 2"}));
    view.actions().first()->trigger();
    EXPECT_EQ(chosen, "first");
}

TEST(MenuTest, DeferredElementsReplaceTheirPlaceholderEachTime)
{
    int asked = 0;
    MenuElement::Completion pending;
    Menu menu;
    menu.children << MenuAction{.title = "Fixed"};
    menu.children << MenuElement::deferred([&](MenuElement::Completion done) {
        ++asked;
        pending = done;
    });
    MenuView view(menu);
    openAndClose(&view);
    EXPECT_EQ(texts(&view), QStringList({"Fixed", "Loading…"}));
    pending({MenuAction{.title = "Late A"}, MenuAction{.title = "Late B"}});
    EXPECT_EQ(texts(&view), QStringList({"Fixed", "Late A", "Late B"}));
    openAndClose(&view);
    EXPECT_EQ(asked, 2);
    pending({MenuAction{.title = "Again"}});
    EXPECT_EQ(texts(&view), QStringList({"Fixed", "Again"}));
}

TEST(MenuTest, SectionsSubmenusChecksSubtitlesDestructiveAndPalette)
{
    int picked = -1;
    Menu palette{.title = "", .displayAsPalette = true};
    for (int i = 0; i < 3; ++i)
        palette.children << MenuAction{.title = QString("c%1").arg(i), .image = "circle.fill",
                                       .imageColor = QColor::fromHsv(i * 100, 200, 200), .handler = [&picked, i] { picked = i; }};
    Menu sort{.title = "Sort"};
    sort.children << MenuAction{.title = "Name", .state = MenuAction::State::On} << MenuAction{.title = "Date"};
    Menu inlineGroup{.title = "Group", .displayInline = true};
    inlineGroup.children << MenuAction{.title = "Update", .subtitle = "2 hours ago", .image = "arrow.clockwise"};
    Menu root;
    root.children << MenuElement(inlineGroup) << MenuElement(sort) << MenuElement(palette)
                  << MenuAction{.title = "Delete", .image = "trash", .destructive = true}
                  << MenuAction{.title = "Hidden", .hidden = true} << MenuAction{.title = "Off", .disabled = true};
    MenuView view(root);
    openAndClose(&view);

    const QList<QAction*> actions = view.actions();
    QAction* update = nullptr;
    QAction* del = nullptr;
    QMenu* submenu = nullptr;
    QWidgetAction* paletteRow = nullptr;
    bool sawSection = false;
    for (QAction* a : actions) {
        if (a->text() == "Group")
            sawSection = a->isSeparator();
        if (a->text().startsWith("Update"))
            update = a;
        if (a->text() == "Delete")
            del = a;
        if (a->menu())
            submenu = a->menu();
        if (auto* w = qobject_cast<QWidgetAction*>(a))
            paletteRow = w;
        EXPECT_NE(a->text(), "Hidden");
        if (a->text() == "Off") {
            EXPECT_FALSE(a->isEnabled());
        }
    }
    EXPECT_TRUE(sawSection);
    ASSERT_TRUE(update && del && submenu && paletteRow);
    EXPECT_EQ(update->text(), "Update\t2 hours ago"); // the subtitle takes the trailing column
    EXPECT_TRUE(del->property(MenuView::destructiveProperty).toBool());
    openAndClose(submenu);
    ASSERT_EQ(submenu->actions().size(), 2);
    EXPECT_TRUE(submenu->actions()[0]->isChecked());
    EXPECT_FALSE(submenu->actions()[1]->isChecked());

    auto swatches = paletteRow->defaultWidget()->findChildren<QAbstractButton*>();
    ASSERT_EQ(swatches.size(), 3);
    swatches[2]->click();
    EXPECT_EQ(picked, 2);
}

TEST(MenuTest, ContextMenuOnRightClickAndLongPress)
{
    QWidget target;
    target.resize(200, 200);
    target.show();
    int asked = 0;
    QPoint where;
    auto* context = ContextMenu::install(&target, [&](const QPoint& pos) -> std::optional<Menu> {
        ++asked;
        where = pos;
        if (pos.x() > 150)
            return std::nullopt; // nothing there
        Menu m;
        m.children << MenuAction{.title = "Copy"};
        return m;
    });
    ASSERT_NE(context, nullptr);

    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(20, 30), target.mapToGlobal(QPoint(20, 30)));
    QApplication::sendEvent(&target, &right);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(where, QPoint(20, 30));
    for (auto* m : target.findChildren<MenuView*>())
        m->close();

    QTest::mousePress(&target, Qt::LeftButton, {}, QPoint(40, 50));
    QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 10000);
    EXPECT_EQ(where, QPoint(40, 50));
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(40, 50));
    for (auto* m : target.findChildren<MenuView*>())
        m->close();

    EXPECT_EQ(context->open(QPoint(180, 10)), nullptr);
}
