/*
 * Builds the paths of the program's data and cache folders under the user's standard locations,
 * asking FileManager to create each folder as its path is requested. directory() picks a base by
 * scope and adds the caller's components; the classes below supply the bases, which all come down
 * to dataHome() or cacheHome().
 */
#include "platform/storage/AppDataStorable.h"

#include "platform/storage/FileManager.h"

#include <QStandardPaths>

namespace platform::storage {

namespace {

const QString programFolder = QStringLiteral("/mirelo");

QString dataHome()
{
    return FileManager::createDirectoryIfNeeded(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + programFolder);
}

QString cacheHome()
{
    return FileManager::createDirectoryIfNeeded(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + programFolder);
}

QString subfolder(const QString& base, const QString& name)
{
    return FileManager::createDirectoryIfNeeded(base + u'/' + name);
}

} // namespace

QString AppDataStorable::directory(DirectoryScope scope, const QStringList& components) const
{
    QString base;
    switch (scope) {
    case DirectoryScope::Caches: base = cachesURL(); break;
    case DirectoryScope::UserData: base = userDataURL(); break;
    case DirectoryScope::Orvane: base = playerURL(); break;
    }
    // No components gives the base itself, without a trailing slash; {"a", "b"} gives base/a/b.
    const QString relative = components.join(u'/');
    return FileManager::createDirectoryIfNeeded(relative.isEmpty() ? base : base + u'/' + relative);
}

QString AppGroupStorable::containerURL() const { return dataHome(); }
QString AppGroupStorable::libraryCachesURL() const { return cacheHome(); }
QString AppGroupStorable::applicationSupportURL() const { return containerURL(); }

QString AppData::cachesURL() const { return AppBundle::cachesURL(); }
QString AppData::userDataURL() const { return AppBundle::userDataURL(); }
QString AppData::playerURL() const { return subfolder(userDataURL(), QStringLiteral("Player")); }

QString AppGroup::playerURL() const { return subfolder(userDataURL(), QStringLiteral("Player")); }

// The same folder as AppGroupStorable::libraryCachesURL(), so file names used through either must
// not clash.
QString AppBundle::cachesURL() { return cacheHome(); }
QString AppBundle::userDataURL() { return subfolder(dataHome(), QStringLiteral("User Data")); }

// directory() sees to the folder, but the file is only named here, not created. Changing either
// name would point to a different file and leave existing data behind.
QString AppBundle::coreDataStoreURL()
{
    return AppGroup().directory(DirectoryScope::UserData, {QStringLiteral("iCloud")})
           + QStringLiteral("/coredata.store");
}

} // namespace platform::storage
