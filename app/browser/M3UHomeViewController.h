#pragma once

#include "app/browser/BrowserNeighbours.h"
#include "app/browser/BrowserServices.h"
#include "app/model/M3UPlaylist.h"

#include "platform/concurrency/LatestRequest.h"
#include "platform/settings/AppDefaults.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/menu/Menu.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class HomeDetailView;
class M3UPlaylistViewController;
namespace M3U {
class PlaylistInfo;
}
namespace ui {
class BarButtonItem;
class SpinnerView;
class Toolbar;
} // namespace ui

// The home screen of one stored playlist: its title, a bottom bar (filter menu, the count and
// update age with the playlist's menu, settings) and its channel collection, loaded off the GUI
// thread under a spinner. It follows the stored playlists and always shows the one whose URL is
// the default playlist setting, else the first; with none stored, the empty state.
class M3UHomeViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit M3UHomeViewController(BrowserServices services = BrowserServices::shared(), QWidget* parent = nullptr);
    ~M3UHomeViewController() override;

    const std::optional<M3U::Playlist>& playlist() const { return playlist_; }
    // Assigns the playlist and runs playlistDidChange with the one before.
    void setPlaylist(std::optional<M3U::Playlist> playlist);
    void playlistDidChange(const std::optional<M3U::Playlist>& old);

    M3U::PlaylistInfo* playlistInfo() const { return playlistInfo_.get(); }
    M3UPlaylistViewController* playlistViewController() const;
    HomeDetailView& detailView();
    ui::SpinnerView& indicatorView();
    ui::Toolbar& bottomBar();
    QWidget* emptyState() const { return backgroundView_; }

    std::optional<float> progress() const { return progress_; }
    void setProgress(std::optional<float> progress) { progress_ = progress; }
    void updateProgress();
    void updateSubtitle();

    // The menus, as they are built when they open.
    ui::Menu filterMenu();
    ui::Menu detailMenu();
    // What their entries do.
    void chooseGroup(const QString& name);
    void chooseFavorites();
    void updatePlaylist();
    void regenerateThumbnails();
    void showFilms(BrowserNeighbours::FilmKind kind);
    void toggleSettings();

    // The detail button's two texts for a playlist at a moment.
    static QString channelCountText(const M3U::Playlist& playlist);
    static QString updatedText(const M3U::Playlist& playlist, const QDateTime& now);

signals:
    // A playlist's collection has been embedded.
    void playlistShown();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void playlistsDidChange();
    void updatingDidChange();
    void fetchingDidChange();
    void applyAccentColor(const QColor& color);
    void updateFilterImage();
    void showEmptyState(bool shown);
    void load(M3U::Playlist playlist);
    void embed(std::unique_ptr<M3U::PlaylistInfo> info);
    void layoutChildren();
    void setCategoryFilter(std::optional<QString> name);
    void setFavoriteFilter(bool on);

    BrowserServices services_;
    QTimer timer_;
    platform::settings::AppDefaults<std::optional<QString>> categoryFilter_;
    platform::settings::AppDefaults<bool> favoriteFilter_;
    std::unique_ptr<M3U::PlaylistInfo> playlistInfo_;
    std::optional<M3U::Playlist> playlist_;
    ui::SpinnerView* indicatorView_ = nullptr;
    HomeDetailView* detailView_ = nullptr;
    QWidget* backgroundView_ = nullptr;
    ui::Toolbar* bottomBar_ = nullptr;
    ui::BarButtonItem* filterItem_ = nullptr;
    QList<ui::BarButtonItem*> barItems_;
    std::optional<float> progress_;
    std::optional<QColor> tintColor_;
    platform::concurrency::LatestRequest loads_;
};
