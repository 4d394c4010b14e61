// Storage locations: every later database and cache file is placed by these folders.
#include "platform/storage/AppDataStorable.h"
#include "platform/storage/FileManager.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace platform::storage;

namespace {
// False for a missing path or a file as well, so a true result also shows that the folder was
// created. The owner's own permissions are not looked at.
bool isPrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                  | QFile::WriteOther | QFile::ExeOther)) == 0;
}
} // namespace

using StorageTest = testsupport::TempHomeTest;

TEST_F(StorageTest, AreasMapToPrivateXdgFolders)
{
    const QString data = home.dataHome() + "/mirelo";
    const QString cache = home.cacheHome() + "/mirelo";
    struct Case { const char* what; QString got; QString want; };
    // The group's user data is the data folder itself, while the program's own areas lie one level
    // down in "User Data". Both share a single cache folder. Extra components are appended as
    // further folders, so the player area with "Logs" gives data/Player/Logs.
    const Case cases[] = {
        {"group user data, no components", AppGroup().directory(DirectoryScope::UserData), data},
        {"group caches", AppGroup().directory(DirectoryScope::Caches), cache},
        {"group player", AppGroup().directory(DirectoryScope::Orvane, {"Logs"}), data + "/Player/Logs"},
        {"group database folder", AppGroup().directory(DirectoryScope::UserData, {"Brenn Library.brennlibrary", "M3U"}),
         data + "/Brenn Library.brennlibrary/M3U"},
        {"own caches", AppData().directory(DirectoryScope::Caches), cache},
        {"own player", AppData().directory(DirectoryScope::Orvane, {"Watch Later"}), data + "/User Data/Player/Watch Later"},
        {"bundle caches", AppBundle::cachesURL(), cache},
        {"store file", AppBundle::coreDataStoreURL(), data + "/iCloud/coredata.store"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
        // The store entry names a file, so its parent folder is checked instead. For the other
        // entries the returned path must itself be an existing private folder.
        EXPECT_TRUE(isPrivateFolder(QFileInfo(c.got).suffix() == "store" ? QFileInfo(c.got).path() : c.got));
    }
    // This folder was never asked for by itself. It came into being on the way to "Watch Later",
    // so folders created in between must be private too.
    EXPECT_TRUE(isPrivateFolder(data + "/User Data/Player"));
    // Asking for the store's path prepares its folder but must not create the file.
    EXPECT_FALSE(QFileInfo::exists(data + "/iCloud/coredata.store"));
}

TEST_F(StorageTest, FollowsTheXdgFoldersOfTheMoment)
{
    const QString before = AppGroup().userDataURL();
    // Nested inside the fixture's own home and destroyed before it, so the variables are restored
    // in reverse order. The second lookup must read them anew instead of using a remembered path.
    testsupport::TempHome other;
    EXPECT_NE(AppGroup().userDataURL(), before);
    EXPECT_TRUE(AppGroup().userDataURL().startsWith(other.path()));
}

TEST_F(StorageTest, AFileWhereAFolderIsWantedIsLeftAlone)
{
    const QString base = AppGroup().directory(DirectoryScope::Caches);
    QFile file(base + "/taken");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // The caller still gets the path and no error, although a file stands there. Code that goes on
    // to use it as a folder has to expect that.
    EXPECT_EQ(AppGroup().directory(DirectoryScope::Caches, {"taken"}), base + "/taken");
    EXPECT_TRUE(QFileInfo(base + "/taken").isFile());
}

TEST_F(StorageTest, IsNeverAnAppExtension)
{
    // The second callback supplies the result, 2; the first would have given 1.
    EXPECT_EQ(AppBundle::isAppExtension([] { return 1; }, [] { return 2; }), 2);
}

TEST_F(StorageTest, DirectorySizeSumsFilesBelowAFolder)
{
    const QString root = home.path() + "/sized";
    // A folder that does not exist gives no value, which keeps it apart from an existing folder of
    // size zero.
    EXPECT_EQ(FileManager::directorySize(root), std::nullopt);
    FileManager::createDirectoryIfNeeded(root + "/a/b");
    EXPECT_EQ(FileManager::directorySize(root), QString("0 MB")); // only folders
    // The sizes add up to 2,500,000 bytes, or 2.5 MB at a million bytes each. The second file is
    // hidden and one level deeper, so both must count. Each QFile closes at the end of its pass,
    // which puts its bytes on disk before the size is measured.
    for (const auto& [name, bytes] : {std::pair{"/a/one", 1'500'000}, std::pair{"/a/b/.two", 1'000'000}}) {
        QFile file(root + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    // The number is formatted with the default locale, so the expected text is built the same way
    // and may read "2,5 MB".
    EXPECT_EQ(FileManager::directorySize(root), QLocale().toString(2.5, 'f', 1) + " MB");
}
