#pragma once

#include "app/browser/BrowserServices.h"
#include "app/shell/settings/SettingsView.h"

#include <QObject>

#include <memory>

struct BrowserServices;
struct PlaylistsServices;

class CKSubscriptionsProvider;
class Castra;
class EPGManager;
class M3UDataSource;
class Persistence;
namespace M3U {
class Manager;
}
namespace orvane {
class MprisService;
}
namespace platform::sql {
class DatabasePool;
}
namespace ui {
class ImageLoader;
}

namespace shell {

// The application's long-lived services, built once by the shell and handed to each screen
// through its constructor: a screen takes what it needs from here and never calls a shared
// accessor itself. Each service is made when first asked for, so starting the window opens no
// file that no screen has needed yet. The media controls and the send-to-TV state are one per
// process and always shared. GUI thread.
class AppServices final : public QObject {
    Q_OBJECT
public:
    enum class Instances {
        shared, // the process's own instances (their shared accessors): what main builds
        owned,  // new ones over the home folders as they are now, owned by this object: what tests build
    };

    explicit AppServices(Instances instances, QObject* parent = nullptr);
    ~AppServices() override;

    const std::shared_ptr<platform::sql::DatabasePool>& playlistDatabase();
    const std::shared_ptr<platform::sql::DatabasePool>& guideDatabase();
    M3U::Manager& playlistManager();
    M3UDataSource& playlists(); // the list of stored playlists, followed
    CKSubscriptionsProvider& subscriptions(); // the user's sources as the subscription store has them
    Persistence& subscriptionStore();         // that store, whose view context holds pending edits
    // What the channel browser's screens use, from these services; discovery of the send-to-TV
    // companion only for the shared instances.
    BrowserServices browserServices();
    EPGManager& guideManager();
    ui::ImageLoader& imageLoader();
    orvane::MprisService& mediaControls();
    Castra& sendToTV();

    // What the list of sources uses, from these services.
    PlaylistsServices playlistsServices();
    // The screens the settings list opens, over these services.
    SettingsServices settingsServices();

private:
    Instances instances_;
    std::shared_ptr<platform::sql::DatabasePool> playlistDatabase_;
    std::shared_ptr<platform::sql::DatabasePool> guideDatabase_;
    std::unique_ptr<Persistence> subscriptionStore_; // owned instances only
    std::unique_ptr<CKSubscriptionsProvider> subscriptions_;
    M3U::Manager* playlistManager_ = nullptr;
    M3UDataSource* playlists_ = nullptr;
    EPGManager* guideManager_ = nullptr;
    ui::ImageLoader* imageLoader_ = nullptr;
};

} // namespace shell
