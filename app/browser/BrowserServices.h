#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class CKSubscriptionsProvider;
class DNSResolver;
class EPGManager;
class M3UDataSource;
namespace M3U {
class Manager;
}
namespace platform::sql {
class DatabasePool;
}
namespace ui {
class ImageLoader;
class ViewController;
} // namespace ui

// What the channel browser's screens use, handed down by whoever opens them: the composition root
// or the list of sources. The screens of the areas above the browser (the empty state of the list
// of sources, settings) come as factories, so the browser never includes them.
struct BrowserServices {
    std::shared_ptr<platform::sql::DatabasePool> playlistDatabase;
    std::shared_ptr<platform::sql::DatabasePool> guideDatabase;
    M3U::Manager* playlistManager = nullptr;
    M3UDataSource* playlists = nullptr;
    EPGManager* guideManager = nullptr;
    CKSubscriptionsProvider* subscriptions = nullptr; // none: no fetching indicator
    ui::ImageLoader* imageLoader = nullptr;
    // Looks for the companion on a television; none looks for nothing ("Play on TV" never shows).
    std::function<DNSResolver*(QObject* parent)> makeResolver;
    // Shown over the home screen while no playlist is stored.
    std::function<QWidget*()> makeEmptyState;
    // Presented by the home screen's settings button.
    std::function<ui::ViewController*()> makeSettings;

    // The process's own instances, with the companion looked for under its service name.
    static BrowserServices shared();
};
