#include "KitTestSupport.h"

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/presentation/AlertController.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace ui;
using uitest::LoggingController;

namespace {

class LifecycleTest : public uitest::KitTest {
protected:
    QStringList log;
};

} // namespace

TEST_F(LifecycleTest, LoadsOnFirstShowThenAppears)
{
    auto* root = new LoggingController("root", &log);
    EXPECT_FALSE(root->isViewLoaded());
    Window window(root);
    EXPECT_TRUE(log.isEmpty()); // nothing before the window is shown
    window.show();
    EXPECT_EQ(log, QStringList({"root:load", "root:willAppear", "root:didAppear"}));
    window.hide();
    EXPECT_EQ(log.mid(3), QStringList({"root:willDisappear", "root:didDisappear"}));
}

TEST_F(LifecycleTest, PushAndPopOrderTheCallsOfBothControllers)
{
    auto* a = new LoggingController("A", &log);
    auto* nav = new NavigationController(a);
    Window window(nav);
    window.show();
    log.clear();

    auto* b = new LoggingController("B", &log);
    nav->pushViewController(b, true);
    EXPECT_EQ(log, QStringList({"A:willDisappear", "B:load", "B:willAppear", "A:didDisappear", "B:didAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);

    log.clear();
    QPointer<ViewController> popped = nav->popViewController(true);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(log, QStringList({"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
    EXPECT_EQ(nav->topViewController(), a);
    uitest::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popped.isNull()); // the stack owned it
}

TEST_F(LifecycleTest, TheStackGoesFromTheTopDown)
{
    auto* a = new LoggingController("A", &log);
    auto* nav = new NavigationController(a);
    nav->pushViewController(new LoggingController("B", &log), false);
    auto* c = new LoggingController("C", &log);
    nav->pushViewController(c, false);
    QStringList destroyed;
    for (ViewController* vc : nav->viewControllers())
        QObject::connect(vc, &QObject::destroyed, [&destroyed, title = vc->title()] { destroyed << title; });
    delete nav;
    EXPECT_EQ(destroyed, QStringList({"C", "B", "A"}));
}

TEST_F(LifecycleTest, AnimatedPushRunsTheSameOrderOverTime)
{
    Animation::setEnabled(true);
    auto* a = new LoggingController("A", &log);
    auto* nav = new NavigationController(a);
    Window window(nav);
    window.resize(400, 600);
    window.show();
    log.clear();
    auto* b = new LoggingController("B", &log);
    nav->pushViewController(b, true);
    EXPECT_TRUE(nav->isTransitioning());
    EXPECT_EQ(log, QStringList({"A:willDisappear", "B:load", "B:willAppear"}));
    QTRY_VERIFY_WITH_TIMEOUT(!nav->isTransitioning(), 1000);
    EXPECT_EQ(log.mid(3), QStringList({"A:didDisappear", "B:didAppear"}));
    EXPECT_EQ(b->pos(), QPoint(0, 0));
}

TEST_F(LifecycleTest, FullScreenModalCoversAndUncoversItsPresenter)
{
    auto* a = new LoggingController("A", &log);
    auto* nav = new NavigationController(a);
    Window window(nav);
    window.show();
    log.clear();

    auto* modal = new LoggingController("M", &log);
    modal->setModalPresentationStyle(PresentationStyle::FullScreen);
    bool presented = false;
    a->present(modal, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(log, QStringList({"M:load", "M:willAppear", "A:willDisappear", "M:didAppear", "A:didDisappear"}));
    EXPECT_EQ(a->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), nav); // the container presents for its children

    log.clear();
    bool dismissed = false;
    modal->dismiss(true, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(log, QStringList({"M:willDisappear", "A:willAppear", "M:didDisappear", "A:didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(LifecycleTest, SheetLeavesItsPresenterOnScreen)
{
    auto* a = new LoggingController("A", &log);
    Window window(a);
    window.resize(800, 600);
    window.show();
    log.clear();
    auto* sheet = new LoggingController("S", &log);
    sheet->setSheetDetents({SheetDetent::medium()});
    a->present(sheet);
    EXPECT_EQ(log, QStringList({"S:load", "S:willAppear", "S:didAppear"}));
    // A bottom panel half the window's height (less the top margin), at most 700 wide.
    EXPECT_EQ(sheet->geometry(), QRect(50, 305, 700, 295));
    EXPECT_EQ(a->appearanceState(), ViewController::AppearanceState::Appeared);
    sheet->setSheetDetents({SheetDetent::medium(), SheetDetent::large()});
    sheet->setSelectedDetent(1);
    EXPECT_EQ(sheet->geometry(), QRect(50, 10, 700, 590));
}

TEST_F(LifecycleTest, EmbeddedChildFollowsItsParentAndLeavesCompletely)
{
    auto* parent = new LoggingController("P", &log);
    Window window(parent);
    window.show();
    log.clear();
    auto* child = new LoggingController("C", &log);
    parent->addChild(child);
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(child->parentWidget(), parent);
    EXPECT_EQ(log, QStringList({"C:load", "C:willAppear", "C:didAppear"}));
    window.resize(300, 200);
    uitest::settle();
    EXPECT_EQ(child->geometry(), parent->rect()); // pinned to all edges

    log.clear();
    window.hide();
    EXPECT_EQ(log, QStringList({"P:willDisappear", "C:willDisappear", "P:didDisappear", "C:didDisappear"}));
    window.show();
    log.clear();
    child->removeFromParentCompletely();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_EQ(child->parentWidget(), nullptr);
    EXPECT_EQ(log, QStringList({"C:willDisappear", "C:didDisappear"}));
    delete child;
}

TEST_F(LifecycleTest, DeclarativeViewIsHostedAndFindsItsNavigation)
{
    auto* root = new LoggingController("root", &log);
    auto* nav = new NavigationController(root);
    Window window(nav);
    window.resize(300, 400);
    window.show();
    auto* inner = new QWidget;
    auto* deep = new QWidget(inner);
    ViewController* host = root->addChild(inner);
    EXPECT_EQ(host->parentViewController(), root);
    EXPECT_EQ(ViewController::of(deep), host);
    EXPECT_EQ(ViewController::navigationControllerOf(deep), nav);
    EXPECT_EQ(inner->size(), root->size());
}

TEST_F(LifecycleTest, TopMostFollowsPresentedControllers)
{
    EXPECT_EQ(ViewController::topMost(), nullptr); // no window
    auto* root = new LoggingController("root", &log);
    auto* nav = new NavigationController(root);
    Window window(nav);
    window.show();
    EXPECT_EQ(ViewController::topMost(), nav);
    EXPECT_EQ(ViewController::topNavigationController(), nav);

    auto* a = new LoggingController("A", &log);
    root->present(a);
    auto* b = new LoggingController("B", &log);
    a->present(b);
    EXPECT_EQ(ViewController::topMost(), b);
    EXPECT_EQ(ViewController::topNavigationController(), nullptr); // b sits in no stack

    auto* again = new LoggingController("X", &log);
    a->present(again); // a already presents: refused
    EXPECT_EQ(a->presentedViewController(), b);
    delete again;

    root->dismiss(false); // takes everything above it
    EXPECT_EQ(ViewController::topMost(), nav);
}

TEST_F(LifecycleTest, BackKeysAndMouseBackButtonPop)
{
    auto* nav = new NavigationController(new LoggingController("A", &log));
    Window window(nav);
    window.show();
    for (int way = 0; way < 3; ++way) {
        nav->pushViewController(new LoggingController("B", &log), false);
        ASSERT_EQ(nav->viewControllers().size(), 2);
        if (way == 0)
            QTest::keyClick(nav, Qt::Key_Escape);
        else if (way == 1)
            QTest::keyClick(nav, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::mousePress(nav, Qt::BackButton);
        EXPECT_EQ(nav->viewControllers().size(), 1) << "way " << way;
    }
    QTest::keyClick(nav, Qt::Key_Escape); // nothing below the root
    EXPECT_EQ(nav->viewControllers().size(), 1);

    // From a collection holding the keys: it takes the bare arrows and leaves the back keys to the stack.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Left, Qt::AltModifier}, std::pair{Qt::Key_Escape, Qt::NoModifier}}) {
        auto* screen = new LoggingController("C", &log);
        auto* collection = new CollectionView({}, screen);
        nav->pushViewController(screen, false);
        collection->setFocus();
        QTest::keyClick(collection, key, modifiers);
        EXPECT_EQ(nav->viewControllers().size(), 1) << key;
    }
}
