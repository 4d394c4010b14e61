// Screens left open while the appearance changes: the channel grid, the list of sources and the
// player's channel panel take the new palette at once, every text readable against what is
// rendered behind it, both ways.
#include "app/browser/M3UChannelGridItem.h"
#include "app/browser/M3UChannelPosterView.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/browser/M3UPlaylistCells.h"
#include "app/browser/M3UPlaylistViewController.h"
#include "app/player/M3UOSDPlaylistView.h"
#include "app/player/PlaybackInfoView.h"
#include "app/player/PlaylistView.h"
#include "app/player/PlaylistViewModel.h"
#include "app/playlists/PlaylistsView.h"
#include "app/playlists/PlaylistsViewController.h"
#include "app/shell/settings/WindowAppearance.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/subscriptions/Persistence.h"
#include "app/storage/subscriptions/Subscription.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/browser/BrowserScreenSupport.h"
#include "tests/support/Contrast.h"

#include <QLabel>

using namespace browsertest;
using platform::settings::InterfaceStyle;
using testsupport::inkContrast;

namespace {

class AppearanceSwitchTest : public ScreenFixture {
protected:
    void TearDown() override { shell::applyInterfaceStyle(InterfaceStyle::unspecified); }

    static QRect areaIn(const QWidget* widget, const QWidget* window, QRect local)
    {
        return QRect(widget->mapTo(window, local.topLeft()), local.size());
    }
    static void saveShot(const QImage& image, const QString& what, bool dark)
    {
        ASSERT_TRUE(ui::Screenshot::save(image, QStringLiteral(MIRELO_TEST_BUILD_DIR "/screenshots/appearance-switch-%1-%2.png")
                                                    .arg(what, dark ? "dark" : "light")));
    }
    // No visible text of the window melts into what lies behind it. Low-key labels (counts,
    // placeholders) are faint by design, but never as faint as text in the other appearance's colour.
    static void expectEveryLabelVisible(const QImage& image, QWidget* window, const char* where, QWidget* within = nullptr)
    {
        for (QLabel* label : (within ? within : window)->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(window) || label->visibleRegion().isEmpty() || label->text().trimmed().isEmpty() ||
                label->width() < 4 || label->height() < 4)
                continue;
            const auto seen = inkContrast(image, areaIn(label, window, label->contentsRect()));
            EXPECT_GE(seen.ratio, 1.5) << where << ": \"" << label->text().toStdString() << "\" " << seen.ink.name().toStdString()
                                       << " on " << seen.backdrop.name().toStdString();
        }
    }
};

TEST_F(AppearanceSwitchTest, OpenScreensFollowEverySwitch)
{
    ui::AnimationsDisabled still;
    shell::applyInterfaceStyle(InterfaceStyle::light);
    QList<M3U::Channel> channels;
    const QStringList groups{"News", "Sport", "Movies", "Kids"};
    for (int i = 0; i < 24; ++i)
        channels << channel(QStringLiteral("%1 %2").arg(groups[i % 4]).arg(i + 1), groups[i % 4], i == 2 ? 1 : 0);
    const M3U::Playlist stored = storePlaylist("World TV", channels);

    // The grid.
    auto* home = new M3UHomeViewController(services());
    auto* navigation = new M3UHomeNavigationController(new ui::ViewController);
    ui::Window gridWindow(navigation);
    gridWindow.resize(1000, 760);
    gridWindow.show();
    navigation->pushViewController(home, false);
    ASSERT_TRUE(waitFor([&] { return home->playlistViewController() != nullptr; }));
    M3UPlaylistViewController* collection = home->playlistViewController();
    ASSERT_TRUE(waitFor([&] { return collection->viewDataSource().snapshot().numberOfSections() >= 4; }));
    ui::CollectionView& grid = collection->collectionView();

    // The list of sources, with the playlist's own record.
    Subscription record;
    record.kind = Subscription::Kind::m3u;
    record.url = stored.url;
    record.title = stored.title;
    record.shared = true;
    record.dateAdded = QDateTime::currentDateTimeUtc();
    app.subscriptionStore().viewContext().insert(record);
    app.subscriptionStore().viewContext().save();
    app.subscriptions().performFetch();
    auto* sources = new PlaylistsViewController(app.playlistsServices());
    ui::Window sourcesWindow(new ui::NavigationController(sources));
    sourcesWindow.resize(900, 700);
    sourcesWindow.show();
    ASSERT_TRUE(waitFor([&] { return sources->playlistsView()->content() == PlaylistsView::Content::grid; }));

    // The player's channel panel with its information pane, over a black frame.
    M3U::PlaylistInfo info(stored, app.playlistDatabase(), &app.playlistManager());
    ASSERT_TRUE(waitFor([&] { return info.channel().has_value(); }));
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo control;
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette black = host.palette();
    black.setColor(QPalette::Window, Qt::black);
    host.setPalette(black);
    host.setFixedSize(1100, 700);
    auto* panel = new M3UOSDPlaylistView(info, playback, control, app.playlistDatabase(), {app.guideDatabase(), nullptr, nullptr},
                                         &app.imageLoader(), &host);
    host.show();
    control.setShowPlaylist(true);
    PlaylistView* list = panel->list();
    ASSERT_TRUE(waitFor([&] { return list->listModel().rowCount() > 10; }));

    for (const InterfaceStyle style : {InterfaceStyle::dark, InterfaceStyle::light, InterfaceStyle::dark}) {
        shell::applyInterfaceStyle(style);
        const bool dark = style == InterfaceStyle::dark;
        grid.layoutCells();
        QCoreApplication::processEvents();

        const QImage gridShot = ui::Screenshot::grab(&gridWindow);
        saveShot(gridShot, "grid", dark);
        expectEveryLabelVisible(gridShot, &gridWindow, "grid");
        int headers = 0;
        int tiles = 0;
        for (int section = 0; section < collection->viewDataSource().snapshot().numberOfSections(); ++section) {
            auto* header = qobject_cast<M3UStickyHeaderView*>(grid.supplementaryViewForSection(section));
            if (header && header->isVisible() && !header->titleLabel()->text().isEmpty()) {
                ++headers;
                const auto title = inkContrast(gridShot, areaIn(header->titleLabel(), &gridWindow, header->titleLabel()->rect()));
                EXPECT_GE(title.ratio, 3.0) << header->titleLabel()->text().toStdString() << (dark ? " dark" : " light");
            }
        }
        for (const ui::IndexPath& path : grid.indexPathsForVisibleItems()) {
            auto* cell = qobject_cast<M3UChannelCell*>(grid.cellForItem(path));
            // Only whole tiles, clear of the bars that lie over the collection's edges.
            const QRect open = grid.viewport()->rect().adjusted(0, int(grid.contentInsets().top), 0, -int(grid.contentInsets().bottom));
            if (!cell || !cell->tile() || !open.contains(grid.visualRect(path)))
                continue;
            M3UChannelGridItem* tile = cell->tile();
            // The footer's title line, under the poster.
            const int top = tile->poster().height() + 6;
            const auto title = inkContrast(gridShot, areaIn(tile, &gridWindow, QRect(0, top, tile->width(), tile->height() - top)));
            EXPECT_GE(title.ratio, 4.5) << tile->channel().title.toStdString() << (dark ? " dark" : " light");
            ++tiles;
        }
        EXPECT_GE(headers, 2);
        EXPECT_GE(tiles, 4);

        const QImage sourcesShot = ui::Screenshot::grab(&sourcesWindow);
        saveShot(sourcesShot, "sources", dark);
        expectEveryLabelVisible(sourcesShot, &sourcesWindow, "sources");
        ui::CollectionView* sourceGrid = sources->playlistsView()->collectionView();
        sourceGrid->layoutCells();
        QWidget* sourceHeader = nullptr;
        for (int section = 0; section < 5 && !sourceHeader; ++section)
            sourceHeader = sourceGrid->supplementaryViewForSection(section);
        ASSERT_NE(sourceHeader, nullptr);
        EXPECT_GE(inkContrast(sourcesShot, areaIn(sourceHeader, &sourcesWindow, sourceHeader->rect())).ratio, 4.5);

        control.setShowPlayback(false);
        const QImage panelShot = ui::Screenshot::grab(&host);
        saveShot(panelShot, "panel", dark);
        expectEveryLabelVisible(panelShot, &host, "panel");
        int rows = 0;
        for (int row = 0; row < list->listModel().rowCount() && rows < 6; ++row) {
            if (list->listModel().isHeader(row))
                continue;
            const QRect rect = list->visualRect(list->listModel().index(row));
            if (!list->viewport()->rect().contains(rect))
                continue;
            const auto seen = inkContrast(panelShot, areaIn(list->viewport(), &host, rect));
            EXPECT_GE(seen.ratio, 4.5) << "row " << row << (dark ? " dark" : " light");
            ++rows;
        }
        EXPECT_GE(rows, 4);

        control.setShowPlayback(true);
        const QImage infoShot = ui::Screenshot::grab(&host);
        saveShot(infoShot, "panel-info", dark);
        expectEveryLabelVisible(infoShot, &host, "information pane", panel->infoPane());
    }
}

} // namespace
