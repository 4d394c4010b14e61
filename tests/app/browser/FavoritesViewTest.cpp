// The favourites screen over a real playlist database: storage order across playlists, the
// playlist line, the empty state, the share button and "Undo Favorite".
#include "app/browser/FavoritesView.h"
#include "app/storage/manager/M3UManager.h"

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/browser/BrowserScreenSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

using namespace browsertest;

namespace {

class FavoritesViewTest : public ScreenFixture {
protected:
    void open()
    {
        favorites = new FavoritesView(services());
        window = std::make_unique<ui::Window>(new ui::NavigationController(favorites));
        window->resize(1280, 800);
        window->show();
    }
    QStringList tiles()
    {
        QStringList list;
        if (!favorites->favorites())
            return list;
        for (const M3U::Favorite& f : *favorites->favorites()) {
            const auto line = FavoritesView::playlistLine(f);
            list << f.channel.title + (line ? " " + line->first + " " + line->second : QString());
        }
        return list;
    }

    ui::AnimationsDisabled still;
    FavoritesView* favorites = nullptr;
    std::unique_ptr<ui::Window> window;
};

TEST_F(FavoritesViewTest, ThreePlaylistsInOneGridInStorageOrder)
{
    storePlaylist("One", {channel("A", "G", 5), channel("B", "G"), channel("C", "G", 1)});
    storePlaylist("Two", {channel("D", "G", -1), channel("E", "G", 2, "http://h/1.ts#http://h/2.ts")});
    storePlaylist("Three", {channel("F", "G", 1)});
    open();
    ASSERT_TRUE(waitFor([&] { return favorites->shownContent() == 2; }));
    EXPECT_EQ(tiles(), (QStringList{"A One #1", "C One #3", "E Two #2", "F Three #1"}));
    EXPECT_TRUE(favorites->shareItem().isEnabled());
    // As many columns of at least 170 points as fit.
    const QRect first = favorites->grid().visualRect({0, 0});
    EXPECT_GE(first.width(), FavoritesView::minimumColumnWidth);
    EXPECT_EQ(favorites->grid().collectionLayout().section(0).layout.itemsPerGroup, 7);

    auto titles = [](const ui::Menu& menu) {
        QStringList list;
        for (const ui::MenuElement& group : menu.children)
            for (const ui::MenuElement& e : group.menu().children)
                list << e.action().title;
        return list;
    };
    const ui::Menu menu = *favorites->menu(2);
    EXPECT_EQ(titles(menu), (QStringList{"Get Info", "Copy URL", "Undo Favorite"}));
    menu.children.first().menu().children.at(1).action().handler();
    EXPECT_EQ(QApplication::clipboard()->text(), "http://h/1.ts#http://h/2.ts") << "the whole stored links";
}

TEST_F(FavoritesViewTest, UndoFavoriteRemovesTheTileUntilNoneAreLeft)
{
    const M3U::Playlist one = storePlaylist("One", {channel("A", "G", 1)});
    open();
    ASSERT_TRUE(waitFor([&] { return favorites->shownContent() == 2; }));
    const M3U::Channel a = favorites->favorites()->first().channel;
    favorites->unfavorite(a);
    ASSERT_TRUE(waitFor([&] { return favorites->shownContent() == 1; }));
    EXPECT_FALSE(favorites->shareItem().isEnabled());
    EXPECT_EQ(storedChannels(*one.id)[0].pIndex, 0);

    // A channel whose row is gone is not stored again: the user is told.
    app.playlistDatabase()->write([&](platform::sql::Database& db) { return M3UDatabase::deletePlaylists(db, one.url); });
    favorites->unfavorite(a);
    ASSERT_TRUE(waitFor([&] { return !alerts.alerts.isEmpty(); }));
    EXPECT_EQ(alerts.alerts.first().first, "Unkown error");
    EXPECT_EQ(app.playlistDatabase()->read([](platform::sql::Database& db) {
        return db.fetchOne<qint64>(QStringLiteral(R"(SELECT count(*) FROM "channel")"), {},
                                   [](const platform::sql::Row& row) { return row.int64At(0); });
    }), 0);
}

TEST_F(FavoritesViewTest, NoFavoritesShowsTheEmptyPrompt)
{
    storePlaylist("One", {channel("A", "G"), channel("B", "G", -1)});
    open();
    ASSERT_TRUE(waitFor([&] { return favorites->shownContent() == 1; }));
    EXPECT_FALSE(favorites->shareItem().isEnabled());
    auto* title = window->findChild<QLabel*>("EmptyTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "No Favorites");
}

} // namespace
