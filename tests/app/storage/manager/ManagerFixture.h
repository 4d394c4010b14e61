/*
 * Puts real storage and a local HTTP server under a manager. SetUp opens the database and the
 * subscription store but makes no manager, so that a test can insert rows first and then call
 * makeManager(). The helpers use the same pool as the manager, so they see what it has stored and
 * can also change rows without its knowledge. TearDown lets running syncs finish before the
 * manager goes.
 */
#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/database/DatabaseFiles.h"
#include "app/storage/database/M3UDatabase.h"
#include "app/storage/manager/M3UManager.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/subscriptions/Persistence.h"
#include "platform/sql/DatabasePool.h"
#include "tests/app/storage/subscriptions/ProviderSettle.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlaylistRecords.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A playlist database and a subscription store in a temporary home, a loopback server for the
// sources, an injected clock, and a manager of the test's own over them.
class ManagerFixture : public testsupport::TempHomeTest {
protected:
    using Database = platform::sql::Database;
    using Reply = testsupport::LoopbackServer::Reply;

    void SetUp() override
    {
        pool = DatabaseFiles::openM3UDatabase();
        persistence = std::make_unique<Persistence>(home.path() + QStringLiteral("/store/coredata.store"));
        // Built on the store, so the store has to exist first.
        provider = std::make_unique<CKSubscriptionsProvider>(*persistence);
    }

    void TearDown() override
    {
        // A test that never called makeManager() has nothing to wait for.
        if (manager)
            testsupport::runTask(manager->waitForSyncs());
        manager.reset();
    }

    M3U::Manager& makeManager()
    {
        // The provider and the store are passed as plain pointers and stay owned by the fixture,
        // so they must live longer than the manager.
        M3U::Manager::Services services{pool, provider.get(), persistence.get(), &M3U::Token::device(), &M3U::Token::shared(),
                                        M3U::Kordal(QUrl())};
        // A second call replaces the manager, and a reference returned by the first one is then no
        // longer valid.
        manager = std::make_unique<M3U::Manager>(std::move(services));
        return *manager;
    }

    // Waits until the provider has published what the last write changed.
    void settle() { storagetest::waitUntilPublished(*provider, *persistence); }

    struct Entry {
        std::string title;
        std::string url;
        std::string group;
    };
    // Builds the text of a playlist, with two lines for an entry: title One in group News gives
    // #EXTINF:-1 group-title="News",One and then the url. Values are put in as they stand, so a
    // group must not contain a double quote. Without entries only the header line is left.
    static std::string m3u(const std::vector<Entry>& entries, const std::string& tvgURL = "")
    {
        std::string text = tvgURL.empty() ? "#EXTM3U\n" : "#EXTM3U x-tvg-url=\"" + tvgURL + "\"\n";
        for (const Entry& e : entries)
            text += "#EXTINF:-1 group-title=\"" + e.group + "\"," + e.title + "\n" + e.url + "\n";
        return text;
    }
    static Reply reply(int status, std::string body, std::multimap<std::string, std::string> headers = {})
    {
        Reply r;
        r.status = status;
        r.body = std::move(body);
        r.headers = std::move(headers);
        return r;
    }

    QList<M3U::Channel> channelsOf(qint64 playlistId)
    {
        return pool->read([&](Database& db) { return M3UPlaylistReads::channels(db, playlistId); });
    }
    QList<M3U::Playlist> playlists()
    {
        return pool->read([](Database& db) { return M3UPlaylistReads::fetchAll(db); });
    }
    std::optional<M3U::Playlist> playlist(const QUrl& url)
    {
        return pool->read([&](Database& db) { return M3UPlaylistReads::fetchMatching(db, url); });
    }
    M3U::Playlist insert(M3U::Playlist playlist, const QList<M3U::Channel>& channels)
    {
        // Tests go on with the returned playlist, because its id is filled in.
        return pool->write([&](Database& db) { return M3UDatabase::insertPlaylist(db, playlist, channels); });
    }
    // Channels made without a group all share News, so they end up in a single category.
    static M3U::Channel channel(const QString& title, const QString& url, const QString& group = QStringLiteral("News"))
    {
        return testsupport::makeChannel(title, url, group);
    }
    M3U::Playlist newPlaylist(const QUrl& url, bool shared = false, const QString& title = QStringLiteral("T"))
    {
        M3U::Playlist p = testsupport::makePlaylist(url, clock->now(), 1, title, 0, shared);
        // Updated at the current test time, the playlist is not due for a refresh until a test
        // moves this date back.
        p.updated = clock->now();
        return p;
    }

    // Declared first, so the test time is in force before the other members are built and until
    // they are gone.
    testsupport::ScopedTestClock clock;
    std::shared_ptr<platform::sql::DatabasePool> pool;
    // Stands before the provider, so that it is destroyed after it.
    std::unique_ptr<Persistence> persistence;
    std::unique_ptr<CKSubscriptionsProvider> provider;
    testsupport::LoopbackServer server;
    // Declared last and therefore destroyed first, ahead of what it points to.
    std::unique_ptr<M3U::Manager> manager;
};
