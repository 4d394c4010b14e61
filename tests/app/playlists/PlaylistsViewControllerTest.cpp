// The home controller and the list of sources on real stores: the bar follows the stored
// playlists, opening pushes one home screen, the add menu and the empty invitation open forms.
#include "app/browser/M3UHomeViewController.h"
#include "app/playlists/NewPlaylistView.h"
#include "app/playlists/NewStalkerView.h"
#include "app/playlists/NewXtreamView.h"
#include "app/playlists/PlaylistGridItem.h"
#include "app/playlists/PlaylistHome.h"
#include "app/playlists/PlaylistsEmptyView.h"
#include "app/playlists/PlaylistsModel.h"
#include "app/playlists/PlaylistsView.h"
#include "app/playlists/PlaylistsViewController.h"

#include "platform/ui/controls/Buttons.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Animation.h"

#include <QLabel>

#include "tests/app/playlists/PlaylistsFixture.h"

#include <QTest>

using namespace playliststest;
using SheetType = SubscribePromptView::SheetType;

namespace {

class PlaylistsViewControllerTest : public PlaylistsFixture {
protected:
    void SetUp() override
    {
        PlaylistsFixture::SetUp();
        controller = new PlaylistsViewController(services());
        navigation = new ui::NavigationController(controller);
        window = std::make_unique<ui::Window>(navigation);
        window->resize(1024, 700);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        PlaylistsFixture::TearDown();
    }

    bool barShowsAdd() const { return !controller->navigationItem()->rightBarButtonItems().isEmpty(); }
    // The bar after the turn in which the controller applies a published list.
    void settleBar() { QCoreApplication::processEvents(); }

    // The form presented over the list, and which one it is.
    std::optional<SheetType> presentedForm() const
    {
        auto* stack = qobject_cast<ui::NavigationController*>(controller->presentedViewController());
        if (!stack || stack->viewControllers().isEmpty())
            return std::nullopt;
        ui::ViewController* form = stack->viewControllers().first();
        if (auto* playlist = qobject_cast<NewPlaylistView*>(form))
            return playlist->subscribeType() == UserInput::SubscribeType::newPlaylistFromURL ? SheetType::newPlaylistFromURL
                                                                                           : SheetType::newPlaylistFromFile;
        if (qobject_cast<NewXtreamView*>(form))
            return SheetType::newPlaylistFromXtream;
        if (qobject_cast<NewStalkerView*>(form))
            return SheetType::newPlaylistFromStalker;
        return std::nullopt;
    }
    void dismissPresented()
    {
        QPointer<ui::ViewController> presented = controller->presentedViewController();
        ASSERT_TRUE(presented);
        presented->dismiss(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !presented; }, 10000));
    }

    static const ui::MenuAction& actionAt(const ui::Menu& menu, int group, int item)
    {
        return menu.children[group].menu().children[item].action();
    }

    ui::AnimationsDisabled still;
    PlaylistsViewController* controller = nullptr;
    ui::NavigationController* navigation = nullptr;
    std::unique_ptr<ui::Window> window;
};

TEST_F(PlaylistsViewControllerTest, TheBarFollowsThePublishedPlaylists)
{
    ASSERT_FALSE(dataSource->playlists()) << "no answer yet";
    EXPECT_FALSE(barShowsAdd());
    EXPECT_EQ(controller->title(), QString());
    EXPECT_EQ(controller->playlistsView()->content(), PlaylistsView::Content::nothing);

    waitForPlaylists(0);
    settleBar();
    EXPECT_FALSE(barShowsAdd());
    EXPECT_EQ(controller->title(), QString());

    const M3U::Playlist stored = storePlaylist(newPlaylist(server.url("/a.m3u")), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return barShowsAdd(); }, 10000));
    EXPECT_EQ(controller->title(), QStringLiteral("Mirelo"));
    EXPECT_EQ(controller->navigationItem()->rightBarButtonItems().first()->image(), QStringLiteral("plus"));

    pool->write([&](Database& db) { return M3UDatabase::deletePlaylists(db, stored.url); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !barShowsAdd(); }, 10000));
    EXPECT_EQ(controller->title(), QString());
}

TEST_F(PlaylistsViewControllerTest, OpeningPushesOneHomeScreen)
{
    const M3U::Playlist playlist = newPlaylist(server.url("/a.m3u"));
    controller->openPlaylist(playlist);
    navigation->finishTransition();
    controller->openPlaylist(playlist);
    navigation->finishTransition();
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    auto* home = qobject_cast<M3UHomeViewController*>(navigation->topViewController());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->playlist(), playlist);
}

TEST_F(PlaylistsViewControllerTest, TheAddMenuPlaysASoftHapticAndPresentsItsForm)
{
    CountedHaptics haptics;
    ui::Menu menu = controller->addMenu();
    ASSERT_EQ(menu.children.size(), 2);
    struct Expected {
        int group, item;
        const char* title;
        const char* symbol;
        SheetType type;
    };
    const Expected table[] = {
        {0, 0, "New Playlist from URL", "network", SheetType::newPlaylistFromURL},
        {0, 1, "New Playlist from File", "document", SheetType::newPlaylistFromFile},
        {1, 0, "New Xtream Codes", "xmark", SheetType::newPlaylistFromXtream},
        {1, 1, "New Stalker Portal", "point.bottomleft.forward.to.point.topright.scurvepath.fill", SheetType::newPlaylistFromStalker},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.title);
        EXPECT_TRUE(menu.children[e.group].menu().displayInline);
        const ui::MenuAction& action = actionAt(menu, e.group, e.item);
        EXPECT_EQ(action.title, QString::fromUtf8(e.title));
        EXPECT_EQ(action.image, QString::fromUtf8(e.symbol));
        EXPECT_TRUE(ui::SymbolImage::exists(action.image));
        action.handler();
        EXPECT_EQ(presentedForm(), e.type);
        dismissPresented();
    }
    EXPECT_EQ(haptics.styles, QList<ui::Haptic::Style>(4, ui::Haptic::Style::Soft));
}

TEST_F(PlaylistsViewControllerTest, RecordsWithoutPlaylistsShowTheInvitationWhoseItemsOpenTheirForms)
{
    storeRecords({m3uRecord(1, "http://127.0.0.1:9/a.m3u", true, std::nullopt), xtcRecord(2, "http://127.0.0.1:9", "u", "p", "X")});
    waitForPlaylists(0);
    PlaylistsView* view = controller->playlistsView();
    ASSERT_EQ(view->content(), PlaylistsView::Content::empty);
    PlaylistsEmptyView* empty = view->emptyView();
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->titleLabel()->text(), QStringLiteral("No Playlists"));
    EXPECT_LE(empty->subscribeButton()->width(), 320);

    const ui::Menu menu = empty->menu();
    const char* symbols[] = {"plus", "doc.badge.plus", "xmark", "point.bottomleft.forward.to.point.topright.scurvepath.fill"};
    ASSERT_EQ(menu.children.size(), 4);
    for (int raw = 0; raw < 4; ++raw) {
        SCOPED_TRACE(raw);
        const ui::MenuAction& action = menu.children[raw].action();
        EXPECT_EQ(action.image, QString::fromUtf8(symbols[raw]));
        action.handler();
        EXPECT_EQ(empty->sheetType(), SubscribePromptView::sheetTypeFromRaw(raw));
        EXPECT_EQ(presentedForm(), SubscribePromptView::sheetTypeFromRaw(raw));
        dismissPresented();
        EXPECT_EQ(empty->sheetType(), std::nullopt) << "closing the form clears the choice";
    }
    EXPECT_EQ(SubscribePromptView::sheetTypeFromRaw(4), std::nullopt);
    EXPECT_EQ(SubscribePromptView::sheetTypeFromRaw(-1), std::nullopt);
}

} // namespace
