// The browser's screens at a desktop size and a phone size, light and dark: the home screen while
// it loads, the collection, a tile's menu, the information sheet and the favourites.
#include "app/browser/FavoritesView.h"
#include "app/browser/HomeDetailView.h"
#include "app/browser/M3UChannelInfoView.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/browser/BrowserScreenSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QSignalSpy>

using namespace browsertest;
namespace keys = platform::settings::keys;

namespace {

struct Shot {
    ui::Appearance appearance;
    QSize size;
};

class BrowserScreenshotTest : public ScreenFixture, public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override
    {
        ui::Theme::shared().setAppearance(GetParam().appearance);
        ui::Theme::shared().applyToApplication();
        platform::settings::AppDefaults<std::optional<QUrl>>(std::nullopt, keys::iptvDefaultChannelPlaylist).setValue(std::nullopt);
        platform::settings::AppDefaults<std::optional<QString>>(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter)
            .setValue(std::nullopt);
        platform::settings::AppDefaults<bool>(false, keys::iptvDefaultChannelPlaylistFavoriteFilter).setValue(false);
    }
    void TearDown() override
    {
        ui::Theme::shared().setAppearance(ui::Appearance::System);
        ui::Theme::shared().applyToApplication();
    }
    QString name(const QString& what) const
    {
        return QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/browser-" + what + "-" +
               QString::number(GetParam().size.width()) + (GetParam().appearance == ui::Appearance::Dark ? "-dark.png" : "-light.png");
    }
    void save(QWidget* widget, const QString& what)
    {
        QCoreApplication::processEvents();
        ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(widget), name(what)));
    }
    QList<M3U::Channel> sampleChannels()
    {
        QList<M3U::Channel> list;
        const QStringList groups{"News", "Sport", "Movies", "Kids"};
        for (int i = 0; i < 24; ++i)
            list << channel(QStringLiteral("%1 %2").arg(groups[i % 4]).arg(i + 1), groups[i % 4], i == 2 ? 1 : 0);
        return list;
    }
    void openHome()
    {
        home = new M3UHomeViewController(services());
        navigation = new M3UHomeNavigationController(new ui::ViewController);
        window = std::make_unique<ui::Window>(navigation);
        window->resize(GetParam().size);
        window->show();
        navigation->pushViewController(home, false);
    }

    ui::AnimationsDisabled still;
    M3UHomeViewController* home = nullptr;
    M3UHomeNavigationController* navigation = nullptr;
    std::unique_ptr<ui::Window> window;
};

TEST_P(BrowserScreenshotTest, HomeWhileLoadingAndWithItsCollection)
{
    const M3U::Playlist stored = storePlaylist("World TV", sampleChannels(), "http://127.0.0.1:9/a.xml,http://127.0.0.1:9/b.xml");
    app.playlistDatabase()->write([&](platform::sql::Database& db) {
        return M3UDatabase::setDatePlayed(db, *stored.id + 4, QDateTime::currentDateTimeUtc());
    });
    openHome();
    ASSERT_TRUE(waitFor([&] { return home->playlist().has_value(); }));
    if (!home->playlistViewController()) {
        // Until the load arrives: the spinner in the middle, the count on the bar.
        EXPECT_TRUE(home->indicatorView().isVisible());
        save(window.get(), "home-loading");
    }
    ASSERT_TRUE(waitFor([&] { return home->playlistViewController() != nullptr; }));
    M3UPlaylistViewController* collection = home->playlistViewController();
    ASSERT_TRUE(waitFor([&] { return collection->viewDataSource().snapshot().numberOfSections() == 6; }));
    // The search field joins the bar a turn after the first tiles.
    ASSERT_TRUE(waitFor([&] { return home->navigationItem()->searchField() != nullptr; }));
    EXPECT_FALSE(home->indicatorView().isVisible());
    EXPECT_EQ(home->detailView().shownTitle(), "24 channels");
    save(window.get(), "collection");

    ui::CollectionView& view = collection->collectionView();
    const auto visible = view.indexPathsForVisibleItems();
    ASSERT_FALSE(visible.isEmpty());
    // Grid tiles keep the 0.8875 ratio; guide cards are 220 × 80.
    const QRect card = view.visualRect({0, 0});
    EXPECT_EQ(card.size(), QSize(220, 80));
    const QRect tile = view.visualRect({2, 0});
    EXPECT_NEAR(tile.height(), tile.width() * 0.8875, 1.5);
    const int columns = GetParam().size.width() > 600 ? 5 : 2;
    EXPECT_EQ(view.collectionLayout().section(2).layout.itemsPerGroup, columns);
    EXPECT_EQ(navigation->navigationBar()->height(),
              ui::NavigationBar::inlineHeight + ui::NavigationBar::largeTitleHeight + ui::NavigationBar::searchRowHeight);

    // The grid has the keys from the start, and the ring shows on the item the arrows reach: a
    // guide card, then a channel tile.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_TRUE(view.currentItem().has_value());
        const QRect current = view.visualRect(*view.currentItem());
        QCoreApplication::processEvents();
        const QImage shown = view.viewport()->grab().toImage();
        EXPECT_EQ(shown.pixelColor(current.left() + 1, current.center().y()), ui::Theme::shared().accentColor())
            << "ring on item " << view.currentItem()->section << "," << view.currentItem()->item;
    }
    EXPECT_EQ(view.currentItem()->section, 2);
    save(window.get(), "collection-focus");

    // A tile's menu, with the tile lifted while it is open.
    const QRect target = view.visualRect({2, 1});
    ui::Menu menu = *collection->contextMenu({2, 1});
    ui::MenuView* popup = ui::MenuView::popup(menu, view.viewport()->mapToGlobal(target.center()), &view);
    view.contextMenuShown({2, 1}, popup);
    QCoreApplication::processEvents();
    QWidget* plate = view.viewport()->findChild<QWidget*>("MenuHighlight");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->geometry(), target.adjusted(-4, -4, 4, 4));
    save(window.get(), "menu-tile");
    save(popup, "menu");
    EXPECT_GE(popup->actions().size(), 5);
    popup->close();
}

TEST_P(BrowserScreenshotTest, InformationSheet)
{
    M3U::Channel c = channel("World News HD", "News", 2, "http://h/live/u/p/1.ts#http://h/backup%20feed.m3u8?token=t");
    c.index = 2;
    c.attributes.insert("tvg-id", "world.news");
    c.attributes.insert("tvg-name", "World News");
    c.attributes.insert("catchup", "default");
    c.httpAttributes.insert("http-user-agent", "Mirelo/1.0");
    c.datePlayed = QDateTime::currentDateTimeUtc();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    storeGuide(QUrl("http://g/guide.xml"), {std::nullopt, std::nullopt, "world.news", "World News", std::nullopt},
               {EPG::ProgramInfo{std::nullopt, std::nullopt, "world.news", "Morning Report", {}, now.addSecs(-600), now.addSecs(1200)},
                EPG::ProgramInfo{std::nullopt, std::nullopt, "world.news", "Weather", {}, now.addSecs(1200), now.addSecs(1800)},
                EPG::ProgramInfo{std::nullopt, std::nullopt, "world.news", "Markets", {}, now.addSecs(1800), now.addSecs(5400)},
                EPG::ProgramInfo{std::nullopt, std::nullopt, "world.news", "Late", {}, now.addSecs(5400), now.addSecs(9000)}});
    M3UIndexingThumbInfo info;
    info.fps = 25;
    info.videoDimension = QSizeF(1920, 1080);
    auto* root = new ui::ViewController;
    auto* navigationRoot = new ui::NavigationController(root);
    window = std::make_unique<ui::Window>(navigationRoot);
    window->resize(GetParam().size);
    window->show();
    auto* sheetView = new M3UChannelInfoView(c, {}, std::nullopt, info, app.guideDatabase(), &app.imageLoader());
    QSignalSpy loaded(sheetView, &M3UChannelInfoView::guideLoaded);
    auto* sheet = ui::HostingController::transparent(sheetView);
    sheet->setSheetDetents({ui::SheetDetent::large()});
    navigationRoot->present(sheet, false);
    // The guide read may finish while the sheet is being presented.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    ASSERT_TRUE(sheetView->programInfos());
    EXPECT_EQ(sheetView->programInfos()->size(), 3);
    save(window.get(), "sheet");
    QStringList texts;
    for (QLabel* label : sheetView->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("003"));
    EXPECT_TRUE(texts.contains("Now Playing"));
    EXPECT_TRUE(texts.contains("1920 ✕ 1080"));
    EXPECT_TRUE(texts.contains("Show more"));
}

TEST_P(BrowserScreenshotTest, Favourites)
{
    storePlaylist("World TV", {channel("News 1", "News", 1), channel("Sport 2", "Sport", 2), channel("Plain", "Sport")});
    storePlaylist("Local", {channel("City TV", "Local", 1)});
    auto* favorites = new FavoritesView(services());
    window = std::make_unique<ui::Window>(new ui::NavigationController(favorites));
    window->resize(GetParam().size);
    window->show();
    ASSERT_TRUE(waitFor([&] { return favorites->shownContent() == 2; }));
    favorites->grid().layoutCells();
    save(window.get(), "favorites");
    EXPECT_EQ(favorites->grid().visibleCellCount(), 3);
    QStringList numbers;
    for (QLabel* label : favorites->findChildren<QLabel*>("FavoriteNumber"))
        if (label->isVisible())
            numbers << label->text();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"#1", "#1", "#2"}));
}

INSTANTIATE_TEST_SUITE_P(Appearances, BrowserScreenshotTest,
                         ::testing::Values(Shot{ui::Appearance::Light, {1280, 800}}, Shot{ui::Appearance::Dark, {1280, 800}},
                                           Shot{ui::Appearance::Light, {390, 844}}, Shot{ui::Appearance::Dark, {390, 844}}),
                         [](const auto& info) {
                             return std::string(info.param.appearance == ui::Appearance::Dark ? "Dark" : "Light") +
                                    std::to_string(info.param.size.width());
                         });

} // namespace
