#pragma once

#include "app/player/PlaylistFilters.h"

#include "app/guidescreens/GuideScreenServices.h"

#include "platform/settings/AppDefaults.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AdaptiveStackView;
class M3UOSDPlaylistBottomBar;
class M3UOSDPlaylistNavigationBar;
class PlaybackEPGView;
class PlaybackInfoView;
class PlaylistView;

namespace M3U {
class PlaylistInfo;
}
namespace orvane {
class PlaybackInfo;
class PlayctrlInfo;
}
namespace ui {
class ImageLoader;
}

// The channel player's channel panel: a card of the playlist's channels that slides in from the
// leading edge on a wide area (from the bottom on a tall one) while the control state asks for
// the playlist, with a clear area beside it that closes it. The card stacks the list, the
// information pane and the guide pane; the panes slide in from the trailing edge over the list.
// The panel covers its parent and stays built for the player's life: opening and closing only
// move it, so the list keeps its place. Its filters are the settings the channel browser shares.
class M3UOSDPlaylistView : public QWidget {
    Q_OBJECT
public:
    // Wide when width / height is at least 0.75; a zero-sized area counts as wide.
    static bool isWide(QSizeF area);
    // Where the panel stands: in place while open, else one whole width to the leading side
    // (wide) or one height down (tall).
    static QPoint offset(QSize area, bool wide, bool open);
    // Where a side pane stands in a card of width pw: in place while open, else just beyond it.
    static int paneOffset(bool open, int cardWidth) { return open ? 0 : cardWidth + 2; }
    // The rows move a quarter of the card to the leading side while a pane covers them.
    static int listShift(bool paneOpen, int cardWidth) { return paneOpen ? -cardWidth / 4 : 0; }

    M3UOSDPlaylistView(M3U::PlaylistInfo& playlistInfo, orvane::PlaybackInfo& playbackInfo, orvane::PlayctrlInfo& playctrlInfo,
                       std::shared_ptr<platform::sql::DatabasePool> database, GuideScreenServices guide,
                       ui::ImageLoader* loader = nullptr, QWidget* parent = nullptr);
    ~M3UOSDPlaylistView() override;

    PlaylistFilters filters() const;
    // Writes the group, then favourites, to the shared settings.
    void setFilters(const PlaylistFilters& filters);

    bool isWideLayout() const { return wide_; }
    AdaptiveStackView* stack() const { return stack_; }
    QWidget* card() const { return card_; }
    PlaylistView* list() const { return list_; }
    M3UOSDPlaylistNavigationBar* navigationBar() const { return navigationBar_; }
    M3UOSDPlaylistBottomBar* bottomBar() const { return bottomBar_; }
    PlaybackInfoView* infoPane() const { return infoPane_; }
    PlaybackEPGView* guidePane() const { return guidePane_; }
    QWidget* infoPaneFrame() const { return infoFrame_; }
    QWidget* guidePaneFrame() const { return guideFrame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class SlidingPicture;
    void followArea(bool animated);
    // Moves the whole panel to `to`, on a spring when animated.
    void slide(QPoint to, bool animated);
    void showLiveCard();
    void layoutCard(bool animated);
    void refilter();
    void scrollToCurrent();
    void dismiss();

    M3U::PlaylistInfo& playlistInfo_;
    orvane::PlayctrlInfo& playctrlInfo_;
    platform::settings::AppDefaults<std::optional<QString>> categoryFilter_;
    platform::settings::AppDefaults<bool> favoriteFilter_;
    QString searchText_;
    QWidget* card_;
    PlaylistView* list_;
    M3UOSDPlaylistNavigationBar* navigationBar_;
    M3UOSDPlaylistBottomBar* bottomBar_;
    QWidget* infoFrame_;
    QWidget* guideFrame_;
    PlaybackInfoView* infoPane_;
    PlaybackEPGView* guidePane_;
    AdaptiveStackView* stack_;
    SlidingPicture* slidingPicture_ = nullptr;
    QPointer<QWidget> area_;
    bool wide_ = true;
    bool writingFilters_ = false;
};
