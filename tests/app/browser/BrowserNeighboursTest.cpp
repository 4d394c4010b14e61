// The film screens a playlist's home opens: a portal's grids, an Xtream account's grids, none for
// a playlist without an account.
#include "app/browser/BrowserNeighbours.h"
#include "app/vod/STBMoviesView.h"
#include "app/vod/STBSeriesView.h"
#include "app/vod/XTCMoviesView.h"
#include "platform/ui/core/HostingController.h"

#include <gtest/gtest.h>

#include <memory>

TEST(BrowserNeighboursTest, APortalPlaylistsMoviesAndSeriesOpenItsGrids)
{
    using Kind = BrowserNeighbours::FilmKind;
    enum class Shown { stbMovies, stbSeries, xtcMovies, nothing };
    const struct {
        M3U::PlaylistType type;
        const char* url;
        Kind kind;
        Shown shown;
    } cases[] = {
        {M3U::PlaylistType::stb, "http://127.0.0.1:9/c/?mac=00:1A:79:00:00:01", Kind::movies, Shown::stbMovies},
        {M3U::PlaylistType::stb, "http://127.0.0.1:9/c/?mac=00:1A:79:00:00:01", Kind::series, Shown::stbSeries},
        {M3U::PlaylistType::stb, "http://127.0.0.1:9/c/", Kind::movies, Shown::nothing}, // no MAC, no portal
        {M3U::PlaylistType::xtc, "http://127.0.0.1:9/get.php?username=u&password=p", Kind::movies, Shown::xtcMovies},
        {M3U::PlaylistType::m3u, "http://127.0.0.1:9/list.m3u", Kind::movies, Shown::nothing},
    };
    for (const auto& c : cases) {
        M3U::Playlist playlist;
        playlist.type = c.type;
        playlist.url = QUrl(QString::fromLatin1(c.url));
        std::unique_ptr<ui::ViewController> screen(BrowserNeighbours::makeFilms(playlist, c.kind));
        if (c.shown == Shown::nothing) {
            EXPECT_EQ(screen, nullptr) << c.url;
            continue;
        }
        auto* hosting = qobject_cast<ui::HostingController*>(screen.get());
        ASSERT_NE(hosting, nullptr) << c.url;
        EXPECT_EQ(hosting->title(), c.kind == Kind::movies ? "Movies" : "TV Series");
        QWidget* view = hosting->rootView();
        EXPECT_EQ(qobject_cast<STBMoviesView*>(view) != nullptr, c.shown == Shown::stbMovies) << c.url;
        EXPECT_EQ(qobject_cast<STBSeriesView*>(view) != nullptr, c.shown == Shown::stbSeries) << c.url;
        EXPECT_EQ(qobject_cast<XTCMoviesView*>(view) != nullptr, c.shown == Shown::xtcMovies) << c.url;
    }
}
