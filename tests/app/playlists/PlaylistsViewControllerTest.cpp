// The home controller and the list of sources on real stores: the bar follows the stored
// playlists, opening pushes one home screen, the add menu and the empty invitation open forms.
#include "app/browser/M3UHomeViewController.h"
#include "app/playlists/M3UGroupsView.h"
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
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/theme/Animation.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>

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

    // Waits until the grid shows that many tiles, laid out.
    ui::CollectionView* gridOf(int tiles)
    {
        PlaylistsView* view = controller->playlistsView();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->dataSource().snapshot().numberOfItems() == tiles; }, 10000));
        view->collectionView()->layoutCells();
        return view->collectionView();
    }
    // The first item of the section of that kind.
    std::optional<ui::IndexPath> firstOf(PlaylistSection::Kind kind) const
    {
        const auto& sections = controller->playlistsView()->model().sections();
        for (int s = 0; s < sections.size(); ++s)
            if (sections[s].kind == kind)
                return ui::IndexPath{s, 0};
        return std::nullopt;
    }
    void click(ui::CollectionView* grid, ui::IndexPath path)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(path).center());
    }
    // The alert over the list once it is up, closed through the button with that title.
    void answerAlert(const QString& title, const QString& button)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ui::AlertController*>(controller->presentedViewController()); }, 10000));
        auto* alert = qobject_cast<ui::AlertController*>(controller->presentedViewController());
        EXPECT_EQ(alert->alertTitle(), title);
        QPointer<ui::AlertController> shown(alert);
        for (QPushButton* candidate : alert->buttons())
            if (candidate->text() == button) {
                candidate->click();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !shown || controller->presentedViewController() != shown; }, 10000));
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
    }
    M3UHomeViewController* pushedHome() const { return qobject_cast<M3UHomeViewController*>(navigation->topViewController()); }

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

// A very large playlist asks first: "Cancel" leaves the list, "Settings" opens its groups chooser,
// "Open" opens it.
TEST_F(PlaylistsViewControllerTest, TheSizeWarningCancelsOpensTheGroupsChooserOrOpens)
{
    // The stored counts come from the channels: 10,001 of them in 51 groups.
    const M3U::Playlist large = newPlaylist(server.url("/large.m3u"), true, QStringLiteral("Large"));
    QList<M3U::Channel> channels;
    for (int i = 0; i < 10001; ++i)
        channels << channel(QStringLiteral("C%1").arg(i), QStringLiteral("http://127.0.0.1:9/%1").arg(i), QStringLiteral("G%1").arg(i % 51));
    storeRecords({m3uRecord(1, large.url.toString(), true, std::nullopt)});
    insert(large, channels);
    waitForPlaylists(1);
    ui::CollectionView* grid = gridOf(1);

    struct Case {
        const char* button;
        bool choosesGroups;
        bool opens;
    };
    const Case table[] = {{"Cancel", false, false}, {"Settings", true, false}, {"Open", false, true}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.button);
        click(grid, {0, 0});
        EXPECT_EQ(navigation->viewControllers().size(), 1) << "nothing opens before the answer";
        answerAlert(QStringLiteral("Warning"), QString::fromUtf8(c.button));
        if (c.choosesGroups) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<M3UGroupsView*>(controller->presentedViewController()); }, 10000));
            dismissPresented();
        }
        if (c.opens) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return pushedHome() != nullptr; }, 10000));
            ASSERT_TRUE(pushedHome()->playlist());
            EXPECT_EQ(pushedHome()->playlist()->url, large.url);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->presentedViewController(), nullptr);
        EXPECT_EQ(navigation->viewControllers().size(), c.opens ? 2 : 1);
        EXPECT_EQ(controller->playlistsView()->model().defaultChannelPlaylist.value(),
                  c.opens ? std::optional<QUrl>(large.url) : std::nullopt);
    }
}

// Another device's record shows as a subscription tile; its context menu's "Remove", once
// confirmed, deletes the record and the tile, and leaves the stored playlists alone.
TEST_F(PlaylistsViewControllerTest, ASubscriptionTileIsRemovedThroughItsContextMenu)
{
    const QUuid mine = QUuid::createUuid();
    setDevice(mine);
    const M3U::Playlist kept = newPlaylist(server.url("/kept.m3u"), true, QStringLiteral("Kept"));
    storeRecords({m3uRecord(1, kept.url.toString(), true, std::nullopt),
                  m3uRecord(2, QStringLiteral("http://127.0.0.1:9/kitchen.m3u"), false, QUuid::createUuid(), QStringLiteral("Kitchen"))});
    storePlaylist(kept, 1);
    ui::CollectionView* grid = gridOf(2);
    const auto remote = firstOf(PlaylistSection::Kind::remote);
    ASSERT_TRUE(remote);

    QPointer<ui::MenuView> shown;
    grid->contextMenuShown = [&](ui::IndexPath, ui::MenuView* view) { shown = view; };
    const QPoint at = grid->visualRect(*remote).center();
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown != nullptr; }, 10000));
    QAction* removal = nullptr;
    for (QAction* action : shown->actions())
        if (action->text() == QStringLiteral("Remove"))
            removal = action;
    ASSERT_NE(removal, nullptr);
    removal->trigger();
    shown->close();

    answerAlert(QStringLiteral("Confirm Deletion?"), QStringLiteral("Delete"));
    gridOf(1);
    EXPECT_FALSE(firstOf(PlaylistSection::Kind::remote)) << "the tile went with its record";
    ASSERT_EQ(provider->subscriptions().size(), 1);
    EXPECT_EQ(provider->subscriptions().first().url, kept.url);
    EXPECT_EQ(dataSource->playlists()->size(), 1);
    EXPECT_FALSE(controller->playlistsView()->model().state().showSubscriptionConfirmDeletionAlert());
}

// The tiles take the keys when they replace the invitation (a first source just added through its
// form), so the arrows and Return work without a click.
TEST_F(PlaylistsViewControllerTest, TheTilesTakeTheKeysWhenTheyReplaceTheInvitation)
{
    const M3U::Playlist first = newPlaylist(server.url("/first.m3u"), true, QStringLiteral("First"));
    storeRecords({m3uRecord(1, first.url.toString(), true, std::nullopt)});
    waitForPlaylists(0);
    PlaylistsView* view = controller->playlistsView();
    ASSERT_EQ(view->content(), PlaylistsView::Content::empty);
    view->emptyView()->menu().children[0].action().handler();
    ASSERT_TRUE(presentedForm().has_value());
    dismissPresented();

    storePlaylist(first, 1);
    ui::CollectionView* grid = gridOf(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, 10000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushedHome() != nullptr; }, 10000));
}

// Arrows move the current tile within a section's rows and across sections; Enter opens the
// current tile's playlist.
TEST_F(PlaylistsViewControllerTest, ArrowsMoveBetweenTilesAndEnterOpensOne)
{
    const QUuid mine = QUuid::createUuid();
    setDevice(mine);
    QList<Subscription> records;
    QList<M3U::Playlist> stored;
    for (int i = 0; i < 3; ++i) {
        stored << newPlaylist(server.url(QStringLiteral("/shared-%1.m3u").arg(i)), true, QStringLiteral("Shared %1").arg(i));
        records << m3uRecord(i + 1, stored.last().url.toString(), true, std::nullopt);
    }
    stored << newPlaylist(server.url("/local.m3u"), false, QStringLiteral("Local"));
    records << m3uRecord(4, stored.last().url.toString(), false, mine);
    storeRecords(records);
    for (int i = 0; i < stored.size(); ++i)
        storePlaylist(stored[i], i + 1);
    ui::CollectionView* grid = gridOf(4);
    grid->setFocus();

    struct Step {
        Qt::Key key;
        ui::IndexPath current;
    };
    const Step steps[] = {
        {Qt::Key_Right, {0, 0}}, // the first arrow picks the first tile
        {Qt::Key_Right, {0, 1}}, {Qt::Key_Right, {0, 2}}, {Qt::Key_Right, {1, 0}}, // on into the next section
        {Qt::Key_Left, {0, 2}},  {Qt::Key_Down, {1, 0}},  {Qt::Key_Up, {0, 0}},    {Qt::Key_Right, {0, 1}},
    };
    for (const Step& step : steps) {
        QTest::keyClick(grid, step.key);
        ASSERT_EQ(grid->currentItem(), step.current) << "after key " << step.key;
        EXPECT_TRUE(grid->cellForItem(step.current)->isFocusedItem());
    }
    EXPECT_EQ(navigation->viewControllers().size(), 1) << "moving opens nothing";

    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushedHome() != nullptr; }, 10000));
    ASSERT_TRUE(pushedHome()->playlist());
    EXPECT_EQ(pushedHome()->playlist()->title, QStringLiteral("Shared 1"));
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

} // namespace
