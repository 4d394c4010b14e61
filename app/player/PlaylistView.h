#pragma once

#include "app/player/PlaylistFilters.h"

#include "platform/ui/menu/Menu.h"

#include <QListView>

#include <optional>

class ChannelLogoCache;
class MusicIndicator;
class PlaylistViewModel;

namespace M3U {
class PlaylistInfo;
}
namespace ui {
class ImageLoader;
}

// The channel list of the player's channel panel: the open playlist's channels by group under
// the panel's filters, the playing one marked by moving bars. A click makes a channel the
// playlist's current one (the player follows it); a right-click or press-and-hold copies its
// links or toggles its favourite. One model and one delegate paint every row; only the playing
// row animates.
class PlaylistView : public QListView {
    Q_OBJECT
public:
    explicit PlaylistView(M3U::PlaylistInfo& playlistInfo, ui::ImageLoader* loader = nullptr, QWidget* parent = nullptr);

    void setFilters(const PlaylistFilters& filters);
    const PlaylistFilters& filters() const { return filters_; }
    void setSearchText(const QString& text);

    PlaylistViewModel& listModel() const { return *model_; }
    // Centres the channel's row; no row with that id, nothing moves.
    void scrollToChannel(std::optional<qint64> channelId, bool animated);
    // The menu a right-click on that row opens; nothing on a header.
    std::optional<ui::Menu> contextMenu(int row) const;
    MusicIndicator* indicator() const { return indicator_; }
    ChannelLogoCache* logos() const { return logos_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void doItemsLayout() override;

private:
    void reload();
    // Follows the playing row: a switch glides the bars over with the player's spring, a scroll
    // carries them along at once.
    void placeIndicator(bool animated = false);

    M3U::PlaylistInfo& playlistInfo_;
    PlaylistViewModel* model_;
    ChannelLogoCache* logos_;
    MusicIndicator* indicator_;
    PlaylistFilters filters_;
    QString searchText_;
};
