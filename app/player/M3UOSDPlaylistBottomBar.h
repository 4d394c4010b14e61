#pragma once

#include "app/player/FakeNavigationBar.h"
#include "app/player/PlaylistFilters.h"

#include "app/storage/database/M3URequests.h"
#include "app/storage/database/Query.h"

#include "platform/ui/menu/Menu.h"

#include <functional>
#include <memory>

class QLabel;

namespace M3U {
class PlaylistInfo;
}
namespace ui {
class BarButtonItem;
}

// The channel panel's bottom bar: the menu of this playlist's recent channels, the filter menu
// and the playlist's stored channel count.
class M3UOSDPlaylistBottomBar : public FakeNavigationBar {
    Q_OBJECT
public:
    struct FiltersBinding {
        std::function<PlaylistFilters()> get;
        std::function<void(const PlaylistFilters&)> set;
    };

    M3UOSDPlaylistBottomBar(M3U::PlaylistInfo& playlistInfo, std::shared_ptr<platform::sql::DatabasePool> database,
                            FiltersBinding filters, QWidget* parent = nullptr);

    // The menus as they open now.
    ui::Menu recentsMenu() const;
    ui::Menu filterMenu() const;
    // The filter icon follows the filters.
    void filtersChanged();
    QString filterSymbol() const;
    QLabel* countLabel() const { return count_; }
    Query<M3URecentRequest>& recents() { return recents_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void recount();
    M3U::PlaylistInfo& playlistInfo_;
    Query<M3URecentRequest> recents_;
    FiltersBinding filters_;
    ui::BarButtonItem* recentsItem_;
    ui::BarButtonItem* filterItem_;
    QLabel* count_;
};
