#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform::storage {

// One base folder of a storage area.
enum class DirectoryScope {
    Caches,   // can be rebuilt: downloaded guides, images
    UserData, // what the user would miss: databases, the subscription store
    Orvane,   // the player's folder: engine logs, screenshots, resume positions, probe images
};

// A storage area: its three base folders, each existing when returned. The areas are
// stateless; the player module is handed one as a `const AppDataStorable&`.
//
// On Linux the phone's containers map to XDG folders: the data of every area lives under
// $XDG_DATA_HOME/mirelo and its caches under $XDG_CACHE_HOME/mirelo. Every folder is made 0700.
class AppDataStorable {
public:
    virtual ~AppDataStorable() = default;
    virtual QString cachesURL() const = 0;
    virtual QString userDataURL() const = 0;
    virtual QString playerURL() const = 0;

    // The scope's base folder followed by the components joined with "/", created when missing
    // (an empty list gives the base folder itself).
    QString directory(DirectoryScope scope, const QStringList& components = {}) const;
};

// The area shared by the application and its helpers (the app-group container): the playlist
// and guide databases and the player's folders live here.
class AppGroupStorable : public AppDataStorable {
public:
    virtual QString groupIdentifier() const = 0;
    // The container: $XDG_DATA_HOME/mirelo.
    QString containerURL() const;
    // "Library/Caches" of the container: $XDG_CACHE_HOME/mirelo.
    QString libraryCachesURL() const;
    // "Library/Application Support" of the container: the container folder itself, so its
    // content keeps its specified names ("Brenn Library.brennlibrary/M3U/database.store").
    QString applicationSupportURL() const;
};

class AppData final : public AppDataStorable {
public:
    QString cachesURL() const override;   // $XDG_CACHE_HOME/mirelo
    QString userDataURL() const override; // $XDG_DATA_HOME/mirelo/User Data
    QString playerURL() const override;   // …/User Data/Player
};

class AppGroup final : public AppGroupStorable {
public:
    // A build setting: the identifier of the shared container.
    static inline const QString identifier = QStringLiteral("group.com.qazu.mirelo");

    QString groupIdentifier() const override { return identifier; }
    QString cachesURL() const override { return libraryCachesURL(); }
    QString userDataURL() const override { return applicationSupportURL(); }
    QString playerURL() const override;   // user data, then "Player"
};

// Where the synchronised subscription store lives.
class AppCloud final {
public:
    // A build setting: the identifier of the sync container.
    static inline const QString containerIdentifier = QStringLiteral("iCloud.com.qazu.mirelo");
    using Group = AppGroup;
};

// Questions about the running program.
class AppBundle {
public:
    // The identifier of the application; the web-service tokens are stored under it.
    static inline const QString mainBundleIdentifier = QStringLiteral("com.qazu.mirelo");

    // The per-user caches folder ($XDG_CACHE_HOME/mirelo), created when missing.
    static QString cachesURL();
    // The per-user application-support folder ($XDG_DATA_HOME/mirelo), then "User Data".
    static QString userDataURL();
    // The file of the synchronised store: the group's user data, then "iCloud/coredata.store";
    // the folder exists, the file is the store's to create.
    static QString coreDataStoreURL();

    // A Linux program is never an app extension: always runs `otherwise`.
    template <typename Then, typename Else>
    static auto isAppExtension(Then&& /*then*/, Else&& otherwise) { return std::invoke(std::forward<Else>(otherwise)); }
};

} // namespace platform::storage
