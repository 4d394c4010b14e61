#pragma once

#include "app/player/PlaylistFilters.h"
#include "app/ui/MusicIndicator.h"

#include "platform/ui/menu/Menu.h"

#include <QListView>

#include <optional>

class ChannelLogoCache;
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
    // How far a change of the playing row has come, 0 to 1: the number and the bars cross-fade.
    Q_PROPERTY(qreal crossFade READ crossFade WRITE setCrossFade)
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
    // What the playing row's bars show: moving while the channel plays, still once it paused or
    // could not be opened.
    void setAudioState(MusicIndicator::AudioState state);
    MusicIndicator::AudioState audioState() const { return audioState_; }
    qreal crossFade() const { return crossFade_; }
    void setCrossFade(qreal progress);
    // The bars of the row that played before, fading out while the change lasts.
    QWidget* outgoingIndicator() const { return outgoing_; }
    ChannelLogoCache* logos() const { return logos_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void doItemsLayout() override;

private:
    void reload();
    // Follows the playing row: a scroll carries the bars along at once.
    void placeIndicator();
    // A switch of the playing row: the old row's number and the new row's bars fade in while the
    // new row's number and the old row's bars fade out, with the player's spring.
    void crossFadeTo(std::optional<qint64> previousId);
    qreal numberOpacity(const QModelIndex& index) const;

    M3U::PlaylistInfo& playlistInfo_;
    PlaylistViewModel* model_;
    ChannelLogoCache* logos_;
    MusicIndicator* indicator_;
    PlaylistFilters filters_;
    QString searchText_;
    MusicIndicator::AudioState audioState_ = MusicIndicator::AudioState::play;
    QWidget* outgoing_;
    std::optional<qint64> previousId_;
    qreal crossFade_ = 1;
};
