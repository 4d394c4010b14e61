#include "KitTestSupport.h"

#include "platform/ui/core/Window.h"
#include "platform/ui/controls/ProgressViews.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/Toolbar.h"

#include <QLabel>
#include <QToolButton>

using namespace ui;

namespace {

struct Stack {
    NavigationController* nav;
    ViewController* root;
    ViewController* detail;
    BarButtonItem* add;
    BarButtonItem* more;
    BarButtonItem* edit;
    BarButtonItem* leading;
    BarButtonItem* trailing;
    BarButtonItem* custom;
};

Stack makeStack(bool pushDetail)
{
    Stack s{};
    s.root = new ViewController;
    s.root->setTitle("Playlists");
    s.add = BarButtonItem::withImage("plus");
    s.more = BarButtonItem::withMenu("ellipsis.circle", [] { return Menu{}; });
    s.root->navigationItem()->setRightBarButtonItems({s.add, s.more});
    s.edit = BarButtonItem::withTitle("Edit");
    s.root->navigationItem()->setLeftBarButtonItem(s.edit);
    s.leading = BarButtonItem::withImage("gearshape");
    s.trailing = BarButtonItem::withImage("info.circle");
    auto* label = new QLabel("12 sources");
    label->setTextFormat(Qt::PlainText);
    s.custom = BarButtonItem::withCustomView(label);
    s.root->setToolbarItems({s.leading, BarButtonItem::flexibleSpace(), s.custom, BarButtonItem::flexibleSpace(), s.trailing});
    s.nav = new NavigationController(s.root);
    s.nav->setPrefersLargeTitles(true);
    s.nav->setToolbarHidden(false);
    if (pushDetail) {
        s.detail = new ViewController;
        s.detail->setTitle("A channel list with a rather long title");
        s.nav->pushViewController(s.detail, false);
    }
    return s;
}

class NavigationBarTest : public uitest::KitTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(NavigationBarTest, ItemsAndToolbarLayOutWithoutOverlap)
{
    const int width = GetParam();
    Stack s = makeStack(false);
    Window window(s.nav);
    window.resize(width, 700);
    window.show();
    uitest::settle();
    NavigationBar* bar = s.nav->navigationBar();
    Toolbar* toolbar = s.nav->toolbar();

    // Large title row under the inline row; the inline title gives way to it.
    EXPECT_EQ(bar->height(), NavigationBar::inlineHeight + NavigationBar::largeTitleHeight);
    EXPECT_TRUE(bar->largeTitleLabel()->isVisible());
    EXPECT_EQ(bar->largeTitleLabel()->x(), NavigationBar::sideMargin);
    EXPECT_FALSE(bar->titleLabel()->isVisible());

    QWidget* add = bar->widgetFor(s.add);
    QWidget* more = bar->widgetFor(s.more);
    QWidget* edit = bar->widgetFor(s.edit);
    ASSERT_TRUE(add && more && edit);
    // The first right item sits at the trailing edge, the next one inwards.
    EXPECT_EQ(add->geometry().right() + 1, width - NavigationBar::sideMargin);
    EXPECT_LT(more->geometry().right(), add->geometry().left());
    EXPECT_EQ(edit->x(), NavigationBar::sideMargin);
    EXPECT_LT(edit->geometry().right(), more->geometry().left());
    for (QWidget* w : {add, more, edit})
        EXPECT_LE(w->geometry().bottom(), NavigationBar::inlineHeight);

    // Toolbar: ends at the margins, the custom view centred by the two flexible spaces.
    EXPECT_EQ(toolbar->height(), Toolbar::barHeight);
    EXPECT_EQ(toolbar->geometry().bottom() + 1, 700);
    QWidget* leading = toolbar->widgetFor(s.leading);
    QWidget* trailing = toolbar->widgetFor(s.trailing);
    QWidget* custom = toolbar->widgetFor(s.custom);
    ASSERT_TRUE(leading && trailing && custom);
    EXPECT_EQ(leading->x(), Toolbar::sideMargin);
    EXPECT_NEAR(trailing->geometry().right() + 1, width - Toolbar::sideMargin, 1);
    EXPECT_NEAR(custom->geometry().center().x(), width / 2, 3);
    // Content lies between the bars.
    EXPECT_EQ(s.nav->contentArea()->geometry(), QRect(0, bar->height(), width, 700 - bar->height() - Toolbar::barHeight));
}

TEST_P(NavigationBarTest, PushedTitleIsCentredAndBackTitleFitsTheWidth)
{
    const int width = GetParam();
    Stack s = makeStack(true);
    s.detail->navigationItem()->setRightBarButtonItem(BarButtonItem::withImage("star"));
    Window window(s.nav);
    window.resize(width, 700);
    window.show();
    uitest::settle();
    NavigationBar* bar = s.nav->navigationBar();

    // Automatic large-title mode follows the root, which shows one.
    EXPECT_TRUE(bar->showsLargeTitle());
    s.detail->navigationItem()->setLargeTitleDisplayMode(NavigationItem::LargeTitleDisplayMode::Never);
    s.nav->setPrefersLargeTitles(true); // re-evaluates
    EXPECT_FALSE(bar->showsLargeTitle());
    EXPECT_EQ(bar->height(), NavigationBar::inlineHeight);
    ASSERT_TRUE(bar->backButton()->isVisible());
    ASSERT_TRUE(bar->titleLabel()->isVisible());

    const QRect back = bar->backButton()->geometry();
    const QRect title = bar->titleLabel()->geometry();
    EXPECT_LT(back.right(), title.left());
    EXPECT_LE(title.right(), width - NavigationBar::sideMargin);
    if (width >= 1000) {
        EXPECT_EQ(bar->backButton()->text(), "Playlists");
        EXPECT_EQ(bar->titleLabel()->text(), "A channel list with a rather long title");
        EXPECT_NEAR(title.center().x(), width / 2, 2);
    } else {
        // Not enough room: the title is elided between the items, never under them.
        EXPECT_TRUE(bar->titleLabel()->text().endsWith(QChar(0x2026)));
    }
    s.detail->navigationItem()->setBackButtonTitle(QString("Back"));
    EXPECT_EQ(bar->backButton()->text(), "Playlists"); // a back title belongs to the controller below
}

INSTANTIATE_TEST_SUITE_P(Widths, NavigationBarTest, ::testing::Values(390, 1024));

class NavigationChromeTest : public uitest::KitTest {};

TEST_F(NavigationChromeTest, HiddenTransparentAndProgressBars)
{
    Stack s = makeStack(false);
    Window window(s.nav);
    window.resize(600, 500);
    window.show();
    s.nav->setBarStyle(NavigationController::BarStyle::Transparent);
    EXPECT_EQ(s.nav->contentArea()->y(), 0); // content runs under a transparent bar
    s.nav->setBarAlpha(0.25);
    EXPECT_DOUBLE_EQ(s.nav->barAlpha(), 0.25);
    s.nav->setNavigationBarHidden(true);
    EXPECT_FALSE(s.nav->navigationBar()->isVisible());
    s.nav->setNavigationBarHidden(false);
    s.nav->setBarStyle(NavigationController::BarStyle::Opaque);
    s.nav->setProgress(0.5);
    EXPECT_TRUE(s.nav->progressView()->isVisible());
    EXPECT_EQ(s.nav->progressView()->geometry().bottom() + 1, s.nav->navigationBar()->height());
    s.nav->setProgress(std::nullopt);
    EXPECT_FALSE(s.nav->progressView()->isVisible());
}

TEST_F(NavigationChromeTest, DelegateHearsEveryShow)
{
    struct Recorder : NavigationControllerDelegate {
        QStringList events;
        void willShow(NavigationController*, ViewController* vc, bool) override { events << "will:" + vc->title(); }
        void didShow(NavigationController*, ViewController* vc, bool) override { events << "did:" + vc->title(); }
    } recorder;
    auto* root = new ViewController;
    root->setTitle("root");
    auto* nav = new NavigationController(root);
    nav->setDelegate(&recorder);
    Window window(nav);
    window.show();
    auto* next = new ViewController;
    next->setTitle("next");
    nav->pushViewController(next);
    nav->popViewController();
    EXPECT_EQ(recorder.events, QStringList({"will:next", "did:next", "will:root", "did:root"}));
}
