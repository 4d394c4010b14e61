#pragma once

#include "app/guidescreens/GuideScreenServices.h"
#include "app/indexing/M3UIndexingStore.h"
#include "app/player/PlayerScreenController.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include <QPointer>

#include <memory>

class M3UVideoViewController;

// The channel player screen: plays the current channel of an open playlist, set by whoever pushes
// it, and every channel that becomes current while it shows. The playlist and the thumbnail store
// are the browser's and outlive the screen; the playlist database feeds the channel panel's recent
// channels, the guide the channel bar's programme and the panel's guide pane.
class M3UPlayerViewController : public PlayerScreenController {
    Q_OBJECT
public:
    M3UPlayerViewController(M3U::PlaylistInfo& playlistInfo, M3UIndexingStore* indexing,
                            std::shared_ptr<platform::sql::DatabasePool> playlistDatabase, GuideScreenServices guide,
                            QWidget* parent = nullptr);

    M3U::PlaylistInfo* playlistInfo() const { return playlistInfo_; }
    M3UIndexingStore* indexing() const { return indexing_; }
    // The video's controller once the view has loaded.
    M3UVideoViewController* videoViewController() const;

protected:
    QWidget* makeRootView() override;
    void playNext() override;
    void playPrevious() override;

private:
    QPointer<M3U::PlaylistInfo> playlistInfo_;
    QPointer<M3UIndexingStore> indexing_;
    std::shared_ptr<platform::sql::DatabasePool> playlistDatabase_;
    GuideScreenServices guide_;
};
