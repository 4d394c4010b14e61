#include "app/shell/MainWindow.h"

#include "app/browser/BrowserServices.h"
#include "app/browser/M3UHomeNavigationController.h"
#include "app/browser/M3UHomeViewController.h"
#include "app/playlists/PlaylistsServices.h"
#include "app/playlists/PlaylistsViewController.h"
#include "app/shell/AppServices.h"
#include "app/shell/GuideActivationRefresh.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/subscriptions/Persistence.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"

#include <QGuiApplication>

namespace shell {

MainWindow::MainWindow(AppServices& services, QWidget* parent)
    : ui::Window(nullptr, parent), services_(services),
      navigation_(new M3UHomeNavigationController(new PlaylistsViewController(services.playlistsServices())))
{
    setWindowTitle(QStringLiteral("Mirelo"));
    resize(1100, 720);
    // With any source the user opens on a playlist's home screen, the list of sources one step back.
    if (!services.subscriptions().subscriptions().isEmpty())
        navigation_->pushViewController(new M3UHomeViewController(services.browserServices()), false);
    setRootViewController(navigation_);

    activation_.setSingleShot(true);
    activation_.setInterval(activationDebounceMs);
    connect(&activation_, &QTimer::timeout, this, [this] {
        if (onActivation_)
            onActivation_();
        else
            refreshGuides();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationBecameActive();
        else
            applicationResignedActive();
    });
}

void MainWindow::applicationBecameActive()
{
    if (wasActive_)
        return;
    wasActive_ = true;
    // Restarted by each activation: a burst of focus changes refreshes once, after it settles.
    activation_.start();
}

void MainWindow::applicationResignedActive()
{
    if (!wasActive_)
        return;
    wasActive_ = false;
    savePendingEdits();
}

void MainWindow::refreshGuides()
{
    using namespace platform::settings;
    const bool enabled = AppDefaults<bool>::valueForKey(keys::epgEnabled, defaults::epgEnabled);
    const std::optional<QUrl> defaultPlaylist =
        AppDefaults<std::optional<QUrl>>::valueForKey(keys::iptvDefaultChannelPlaylist, std::nullopt);
    EPGManager* guides = &services_.guideManager();
    std::shared_ptr<platform::sql::DatabasePool> playlists = services_.playlistDatabase();
    platform::ErrorHandle::perform(std::nullopt, platform::ErrorPolicy::debug(),
                                   std::function<QCoro::Task<>()>([guides, playlists, defaultPlaylist, enabled] {
                                       return refreshGuidesOnActivation(*guides, playlists, defaultPlaylist, enabled);
                                   }),
                                   {});
}

void MainWindow::savePendingEdits()
{
    Persistence& store = services_.subscriptionStore();
    if (!store.viewContext().hasChanges())
        return;
    try {
        store.viewContext().save();
    } catch (...) {
        // Kept pending: the next save tries again.
        platform::Utility::handle(tr("Saving failed"), platform::ErrorHandle::describe(std::current_exception()),
                                  platform::ErrorPolicy::alert());
    }
}

} // namespace shell
