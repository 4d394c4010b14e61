// The channel browser opening the real channel player over a real playlist database: a click
// plays the channel, going back deletes the player, and a window closed over a playing channel
// takes the player down before the browser and the services it uses.
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/player/M3UPlayerViewController.h"
#include "app/player/M3UVideoViewController.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/browser/BrowserScreenSupport.h"

#include <QGuiApplication>
#include <QPointer>

using namespace browsertest;
namespace keys = platform::settings::keys;

namespace {

class BrowserPlayerTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        // Video outputs need a display: the binary runs under xvfb-run on the xcb platform.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a display: run under xvfb-run";
        platform::settings::AppDefaults<std::optional<QString>>(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter)
            .setValue(std::nullopt);
        platform::settings::AppDefaults<bool>(false, keys::iptvDefaultChannelPlaylistFavoriteFilter).setValue(false);
        stored = storePlaylist("List", {channel("A", "News"), channel("B", "News")});
        home = new M3UHomeViewController(services());
        navigation = new M3UHomeNavigationController(new ui::ViewController);
        window = std::make_unique<ui::Window>(navigation);
        window->resize(1280, 800);
        window->show();
        navigation->pushViewController(home, false);
        ASSERT_TRUE(waitFor([&] { return home->playlistViewController() != nullptr; }));
        collection = home->playlistViewController();
        ASSERT_TRUE(waitFor([&] { return collection->viewDataSource().snapshot().numberOfItems() == 2; }));
    }

    // Clicks the channel's tile and waits for its player to load it.
    M3UPlayerViewController* click(const QString& title)
    {
        const auto snapshot = collection->viewDataSource().snapshot();
        std::optional<ui::IndexPath> path;
        for (int s = 0; s < snapshot.numberOfSections(); ++s)
            for (int i = 0; i < snapshot.itemIdentifiersAt(s).size(); ++i)
                if (const auto& channel = snapshot.itemIdentifiersAt(s)[i].channelValue(); channel && channel->title == title)
                    path = ui::IndexPath{s, i};
        EXPECT_TRUE(path);
        if (!path)
            return nullptr;
        collection->collectionView().scrollToItem(*path);
        QTest::mouseClick(collection->collectionView().viewport(), Qt::LeftButton, {},
                          collection->collectionView().visualRect(*path).center());
        M3UPlayerViewController* player = nullptr;
        if (!waitFor([&] { return (player = qobject_cast<M3UPlayerViewController*>(navigation->topViewController())); }))
            return nullptr;
        const bool loaded = waitFor([&] {
            M3UVideoViewController* video = player->videoViewController();
            return video && video->playingChannel() && video->playingChannel()->title == title;
        });
        EXPECT_TRUE(loaded) << title.toStdString();
        return player;
    }

    ui::AnimationsDisabled still;
    M3U::Playlist stored;
    M3UHomeViewController* home = nullptr;
    M3UHomeNavigationController* navigation = nullptr;
    M3UPlaylistViewController* collection = nullptr;
    std::unique_ptr<ui::Window> window;
};

} // namespace

TEST_F(BrowserPlayerTest, AClickPlaysTheChannelAndGoingBackDeletesThePlayer)
{
    QPointer<M3UPlayerViewController> first = click("B");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->playlistInfo(), home->playlistInfo()) << "the player follows the browser's playlist";
    EXPECT_EQ(home->playlistInfo()->channel()->title, "B");

    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    EXPECT_EQ(navigation->topViewController(), home);

    // The window then closes over a playing player (the fixture's teardown).
    ASSERT_TRUE(click("A"));
}
