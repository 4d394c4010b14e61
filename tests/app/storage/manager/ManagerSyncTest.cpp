/*
 * Checks how the manager brings the stored playlists into line with the subscription records.
 * Tests write records through the persistence context, build the manager, and call syncNow before
 * looking at the result. A record meant for this device is restored if its playlist is missing, a
 * shared playlist without a record is deleted, and a playlist that is not shared stays. Deletion
 * also depends on the list having been loaded and on its records having addresses. The last two
 * tests cover a first launch, where no device token exists yet.
 */
#include "tests/app/storage/manager/ManagerFixture.h"

#include <QCoreApplication>

using testsupport::runTask;

namespace {

class ManagerSyncTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // The stored token makes the manager observe the list, and its UUID is the one a record
        // limited to this device has to carry.
        deviceUUID = QUuid::fromString(M3U::Token::device().getOrCreate());
    }
    // Stamps the date on its own copy and saves at once. Tests call it before makeManager, so the
    // record is already there when the list is first read.
    void addRecord(Subscription record)
    {
        record.dateAdded = clock->now();
        persistence->viewContext().insert(std::move(record));
        persistence->viewContext().save();
    }
    Subscription m3uRecord(const QString& path, bool shared, std::optional<QUuid> device, const QString& title = {},
                           qint32 color = 0)
    {
        Subscription r;
        r.kind = Subscription::Kind::m3u;
        r.url = server.url(path);
        r.shared = shared;
        r.deviceIdentifier = device;
        // An empty argument leaves the record without a title, which is not the same as a title
        // that is present but empty.
        if (!title.isEmpty())
            r.title = title;
        r.color = color;
        return r;
    }
    // The order matters: settle lets the list load and its change signal start a sync, and only
    // then is there something for waitForSyncs to wait for.
    void syncNow()
    {
        settle();
        runTask(manager->waitForSyncs());
    }

    QUuid deviceUUID;
};

} // namespace

TEST_F(ManagerSyncTest, RecreatesDeletesAndCarriesOverAsTheListSays)
{
    const std::string body = m3u({{"One", "http://s/1", "News"}});
    // theirs.m3u is served as well, so its absence later cannot come from a failed download.
    // elsewhere.m3u is not served, because its playlist is already stored and needs no restore.
    for (const char* path : {"/shared.m3u", "/mine.m3u", "/theirs.m3u"})
        server.serve(path, reply(200, body));
    insert(newPlaylist(server.url(QStringLiteral("/orphan.m3u")), true), {});
    insert(newPlaylist(server.url(QStringLiteral("/local.m3u")), false), {});
    insert(newPlaylist(server.url(QStringLiteral("/elsewhere.m3u")), true, QStringLiteral("Before")), {});
    addRecord(m3uRecord(QStringLiteral("/shared.m3u"), true, QUuid::createUuid(), QStringLiteral("Shared"), 0x102030));
    addRecord(m3uRecord(QStringLiteral("/mine.m3u"), false, deviceUUID));
    addRecord(m3uRecord(QStringLiteral("/theirs.m3u"), false, QUuid::createUuid()));
    // The record belongs to another device, but its address matches a stored shared playlist. That
    // playlist is therefore kept, and takes over the title and colour, instead of being deleted as
    // an orphan.
    addRecord(m3uRecord(QStringLiteral("/elsewhere.m3u"), false, QUuid::createUuid(), QStringLiteral("After"), 0x445566));

    makeManager();
    ASSERT_TRUE(manager->isObservingSubscriptions());
    // Connected before syncNow so that it catches the first restore being listed.
    QSignalSpy restoring(manager.get(), &M3U::Manager::subscriptionsInRestoringChanged);
    syncNow();

    const auto shared = playlist(server.url(QStringLiteral("/shared.m3u")));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->title, "Shared");
    EXPECT_EQ(shared->color, 0x102030);
    EXPECT_TRUE(shared->isShared);
    EXPECT_TRUE(playlist(server.url(QStringLiteral("/mine.m3u"))));
    EXPECT_FALSE(playlist(server.url(QStringLiteral("/theirs.m3u")))) << "limited to another device";
    EXPECT_FALSE(playlist(server.url(QStringLiteral("/orphan.m3u")))) << "shared without a record";
    EXPECT_TRUE(playlist(server.url(QStringLiteral("/local.m3u")))) << "never deleted by a sync";
    const auto elsewhere = playlist(server.url(QStringLiteral("/elsewhere.m3u")));
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->title, "After");
    EXPECT_EQ(elsewhere->color, 0x445566);
    EXPECT_EQ(restoring.size(), 4); // two restores, each listed and then removed
    EXPECT_FALSE(manager->isDuringCKRestoring());
    EXPECT_TRUE(manager->subscriptionsInRestoring().isEmpty());
}

TEST_F(ManagerSyncTest, AColourOfZeroAndAnEmptyTitleLeaveThePlaylistAlone)
{
    M3U::Playlist stored = newPlaylist(server.url(QStringLiteral("/kept.m3u")), true, QStringLiteral("Kept"));
    stored.color = 0x123456;
    insert(stored, {});
    // The playlist for this record already exists, so the sync has only values to carry over, and
    // neither of the two set below may replace what is stored.
    Subscription record = m3uRecord(QStringLiteral("/kept.m3u"), true, deviceUUID);
    record.title = QString(); // present, but empty
    record.color = 0;
    addRecord(record);

    makeManager();
    syncNow();
    const auto kept = playlist(server.url(QStringLiteral("/kept.m3u")));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->color, 0x123456);
    EXPECT_EQ(kept->title, "Kept");
}

TEST_F(ManagerSyncTest, APickedFileIsRestoredFromTheBytesItsRecordKeeps)
{
    // The file was picked on another machine: only the record's bytes know its channels.
    const QUrl file = QUrl::fromLocalFile(home.path() + QStringLiteral("/elsewhere/picked.m3u"));
    Subscription record;
    record.kind = Subscription::Kind::m3u;
    record.url = file;
    record.shared = true;
    record.title = QStringLiteral("Picked");
    record.dateAdded = clock->now();
    // The record is inserted directly because addRecord has no parameter for the file's bytes. The
    // path is never created on disk, so a restore that tried to read it would find nothing.
    persistence->viewContext().insert(record, QByteArray::fromStdString(m3u({{"One", "http://s/1", "News"}, {"Two", "http://s/2", "News"}})));
    persistence->viewContext().save();

    makeManager();
    syncNow();
    const auto restored = playlist(file);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title, "Picked");
    EXPECT_EQ(channelsOf(*restored->id).size(), 2);
}

TEST_F(ManagerSyncTest, ARecordWithoutAddressStopsDeletionsAndAFailedRestoreStopsNothingElse)
{
    insert(newPlaylist(server.url(QStringLiteral("/orphan.m3u")), true), {});
    server.serve("/later.m3u", reply(200, m3u({{"One", "http://s/1", "News"}})));
    addRecord(m3uRecord(QStringLiteral("/broken.m3u"), true, std::nullopt)); // 404: its restore fails
    addRecord(m3uRecord(QStringLiteral("/later.m3u"), true, std::nullopt));
    // This record has no URL, so it cannot be matched with a playlist. Any shared playlist might
    // be the one it means, which is why orphan.m3u has to survive this sync.
    Subscription incomplete;
    incomplete.kind = Subscription::Kind::xtc;
    incomplete.shared = true;
    addRecord(incomplete);
    makeManager();
    syncNow();
    EXPECT_TRUE(playlist(server.url(QStringLiteral("/later.m3u"))));
    EXPECT_TRUE(playlist(server.url(QStringLiteral("/orphan.m3u"))));
}

TEST_F(ManagerSyncTest, AnUnloadedListDeletesNothingAndALoadedEmptyOneDeletesSharedPlaylists)
{
    insert(newPlaylist(server.url(QStringLiteral("/shared.m3u")), true), {});
    insert(newPlaylist(server.url(QStringLiteral("/local.m3u")), false), {});
    makeManager();
    ASSERT_FALSE(provider->hasLoaded());
    // The list is empty here because it has not been read, not because there are no subscriptions.
    // Treating the two alike would delete every shared playlist at startup.
    emit provider->subscriptionsChanged(); // a change signal before the first read
    EXPECT_FALSE(manager->isDuringCKRestoring());
    runTask(manager->waitForSyncs());
    EXPECT_TRUE(playlist(server.url(QStringLiteral("/shared.m3u"))));

    // Now the list has been loaded and really is empty, so the shared playlist goes and the local
    // one stays.
    syncNow();
    EXPECT_FALSE(playlist(server.url(QStringLiteral("/shared.m3u"))));
    EXPECT_TRUE(playlist(server.url(QStringLiteral("/local.m3u"))));
}

using ManagerFirstLaunchTest = ManagerFixture;

TEST_F(ManagerFirstLaunchTest, WithoutAStoredDeviceTokenNothingIsObserved)
{
    // A sync against a loaded empty list would delete this playlist, so finding it afterwards
    // shows that none ran.
    insert(newPlaylist(server.url(QStringLiteral("/shared.m3u")), true), {});
    makeManager();
    EXPECT_FALSE(manager->isObservingSubscriptions());
    runTask(manager->waitForSyncs());
    EXPECT_TRUE(playlist(server.url(QStringLiteral("/shared.m3u"))));
}

TEST_F(ManagerFirstLaunchTest, RegisteringTokensMakesBothOnFirstLaunch)
{
    ASSERT_FALSE(M3U::Token::device().storedValue());
    makeManager();
    manager->registerTokens();
    // The shared token appears only after events have been processed. The loop stops as soon as it
    // is stored and gives up after 50 rounds of about 20 ms at most, so a failure cannot hang the
    // test.
    for (int i = 0; i < 50 && !M3U::Token::shared().storedValue(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(M3U::Token::device().storedValue());
    EXPECT_TRUE(M3U::Token::shared().storedValue());
    EXPECT_FALSE(manager->isObservingSubscriptions()) << "attached at creation only";
}
