// The GUI thread's store: a start over stored results, progress, regenerating one channel or all.
#include "app/indexing/M3UIndexingStore.h"

#include "platform/crypto/Digest.h"
#include "platform/sql/DatabasePool.h"

#include "tests/app/indexing/IndexingTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace indexingtest;
using orvanetest::waitUntil;
using Status = M3UIndexingScreenshotStatus;

namespace {
M3U::Channel channel(int index, const QString& urlString)
{
    M3U::Channel made;
    made.index = index;
    made.title = QStringLiteral("Channel %1").arg(index);
    made.urlString = urlString;
    return made;
}

std::unique_ptr<M3U::PlaylistInfo> playlistInfo(M3U::PlaylistType type, const QUrl& url, QList<M3U::Channel> channels)
{
    M3U::Playlist playlist;
    playlist.type = type;
    playlist.url = url;
    return std::make_unique<M3U::PlaylistInfo>(playlist, std::move(channels), QList<M3U::Recent>{});
}

std::vector<QUrl> storedURLs(M3UIndexingStore& store)
{
    std::vector<QUrl> urls;
    for (const auto& info : testsupport::runTask(store.manager().db()->asyncFetchAll()))
        urls.push_back(info.videoURL);
    std::sort(urls.begin(), urls.end());
    return urls;
}

class M3UIndexingStoreTest : public testsupport::TempHomeTest {
protected:
    orvanetest::ScopedPlayerStorage storage;
    testsupport::LoopbackServer server; // answers 404 to every link: probes fail at once
    QUrl link(const char* name) const { return server.url(QStringLiteral("/%1.ts").arg(QString::fromLatin1(name))); }
};
} // namespace

TEST_F(M3UIndexingStoreTest, PortalPlaylistsStartNothingButStillRegenerateAChannel)
{
    for (auto type : {M3U::PlaylistType::xtc, M3U::PlaylistType::stb}) {
        const QString a = link("a").toString();
        auto info = playlistInfo(type, server.url("/portal"), {channel(0, a)});
        M3UIndexingStore store(*info);
        testsupport::runTask(store.startIndexing());
        EXPECT_TRUE(store.indexingMap().isEmpty());
        EXPECT_EQ(store.progress(), 0.0f);
        EXPECT_EQ(store.manager().queue()->mpvs().size(), 0u);

        QSignalSpy started(&store, &M3UIndexingStore::currentIndexingURLsChanged);
        store.regenerateThumbnail(info->channels().front());
        ASSERT_TRUE(started.wait(10000));
        EXPECT_TRUE(store.isIndexing(QUrl(a)));
        ASSERT_TRUE(waitUntil([&] { return store.indexingMap().contains(platform::crypto::md5(a)); }, 10000));
        EXPECT_EQ(store.indexingMap().value(platform::crypto::md5(a)).screenshotStatus, Status::openFileFailed);
        EXPECT_TRUE(waitUntil([&] { return store.currentIndexingURLs().isEmpty(); }, 10000));
        EXPECT_EQ(store.progress(), 0.0f);
    }
}

TEST_F(M3UIndexingStoreTest, AStartRecordsStoredResultsDeletesLeftLinksAndProbesTheRest)
{
    const QUrl a = link("a"), b = link("b"), gone = link("gone");
    auto info = playlistInfo(M3U::PlaylistType::m3u, server.url("/list.m3u"),
                             {channel(0, a.toString() + "#" + b.toString()), channel(1, b.toString()), channel(2, QString())});
    {
        M3UIndexingDatabase seed(M3UIndexingManager::directory(info->playlist().url).value());
        seed.save(thumbInfo(a.toString()));
        seed.save(thumbInfo(gone.toString()));
    }
    M3UIndexingStore store(*info);
    QSignalSpy published(&store, &M3UIndexingStore::progressPublished);
    testsupport::runTask(store.startIndexing());

    EXPECT_EQ(store.totalCount(), 2); // a and b: the twice-listed link counts once
    EXPECT_TRUE(store.screenshotVideoURLs().contains(a));
    EXPECT_TRUE(store.indexingMap().contains(platform::crypto::md5(gone.toString())));
    EXPECT_EQ(storedURLs(store), (std::vector<QUrl>{a}));

    ASSERT_TRUE(waitUntil([&] { return store.progress() == 1.0f && !published.isEmpty() && published.last().at(0).toFloat() == 1.0f; }, 10000));
    EXPECT_EQ(server.requestCount("/a.ts"), 0u);
    EXPECT_EQ(server.requestCount("/b.ts"), 1u);
    EXPECT_EQ(storedURLs(store), (std::vector<QUrl>{a, b}));
    EXPECT_EQ(published.first().at(0).toFloat(), 0.5f); // the stored result of a, before b's probe
    for (const auto& value : published)
        EXPECT_LE(value.at(0).toFloat(), 1.0f); // the row of a link that left does not count

    // Channels without links change nothing of the progress.
    info->apply({}, {});
    testsupport::runTask(store.startIndexing());
    EXPECT_EQ(store.totalCount(), 2);
    EXPECT_TRUE(storedURLs(store).empty());
}

TEST_F(M3UIndexingStoreTest, AnUndecodableRowMakesEveryLinkBeProbedAgain)
{
    const QUrl a = link("a");
    auto info = playlistInfo(M3U::PlaylistType::m3u, server.url("/list.m3u"), {channel(0, a.toString())});
    {
        M3UIndexingDatabase seed(M3UIndexingManager::directory(info->playlist().url).value());
        seed.save(thumbInfo(a.toString()));
        seed.dbWriter()->write([](platform::sql::Database& db) {
            db.execute(R"(INSERT INTO "ThumbInfo" ("videoURL", "loadingTime", "screenshotStatus", "videoDimension", "fps") VALUES ('http://127.0.0.1:1/x', 1, 7, '[1,1]', 1))");
        });
    }
    M3UIndexingStore store(*info);
    testsupport::runTask(store.startIndexing());
    EXPECT_TRUE(store.indexingMap().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return store.progress() == 1.0f; }, 10000));
    EXPECT_EQ(server.requestCount("/a.ts"), 1u);
    EXPECT_EQ(store.indexingMap().value(platform::crypto::md5(a.toString())).screenshotStatus, Status::openFileFailed);
}

TEST_F(M3UIndexingStoreTest, PicturesAndResultsOfAChannelFollowItsLinks)
{
    const QUrl a = link("a"), b = link("b");
    auto info = playlistInfo(M3U::PlaylistType::m3u, server.url("/list.m3u"), {});
    M3UIndexingStore store(*info);
    store.didIndex(thumbInfo(a.toString()));
    store.didIndex(thumbInfo(b.toString(), Status::openFileFailed));
    const M3U::Channel twice = channel(0, a.toString() + "#" + b.toString() + "#" + a.toString());
    const QString picture = QDir(*store.manager().directoryURL()).filePath(platform::crypto::md5(a.toString()) + ".png");
    EXPECT_EQ(store.thumbnailURLs(twice), (QList<QUrl>{QUrl::fromLocalFile(picture), QUrl::fromLocalFile(picture)}));
    const auto infos = store.thumbInfos(M3U::Channel::Link::links(twice.urlString));
    ASSERT_EQ(infos.size(), 3);
    EXPECT_EQ(infos[1].screenshotStatus, Status::openFileFailed);

    // A failed re-probe keeps the earlier picture on offer beside the failed result.
    store.didIndex(thumbInfo(a.toString(), Status::openFileFailed));
    EXPECT_EQ(store.thumbnailURLs(twice).size(), 2);
    EXPECT_EQ(store.thumbInfos(M3U::Channel::Link::links(a.toString())).front().screenshotStatus, Status::openFileFailed);
}

TEST_F(M3UIndexingStoreTest, RegeneratingAllClosesTheOldStoreBeforeItsFolderGoes)
{
    const QUrl a = link("a");
    auto info = playlistInfo(M3U::PlaylistType::m3u, server.url("/list.m3u"), {channel(0, a.toString())});
    auto old = std::make_unique<M3UIndexingStore>(*info);
    testsupport::runTask(old->startIndexing());
    ASSERT_TRUE(waitUntil([&] { return old->progress() == 1.0f; }, 10000));
    const QString folder = *old->manager().directoryURL();
    QFile stale(QDir(folder).filePath("stale.png"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    auto& oldTask = *old->manager().queue()->mpvs().front();

    std::unique_ptr<M3UIndexingStore> fresh = old->regenerateAll();
    EXPECT_TRUE(old->manager().isClosed());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("stale.png")));
    ASSERT_TRUE(waitUntil([&] { return fresh->progress() == 1.0f; }, 10000));
    EXPECT_EQ(server.requestCount("/a.ts"), 2u);

    // A result of the old store that comes late reaches neither database nor store.
    const QUrl late = link("late");
    old->manager().taskDidFinish(oldTask, late, std::nullopt, {{0, 0}, 0, 0});
    EXPECT_EQ(storedURLs(*fresh), (std::vector<QUrl>{a}));
    EXPECT_FALSE(old->indexingMap().contains(platform::crypto::md5(late.toString())));

    // A database of the folder still closing elsewhere (a screen that went) is waited for: its
    // last connection would remove the new database's log by name.
    const QString file = QDir(folder).filePath(M3UIndexingDatabase::fileName);
    std::weak_ptr<platform::sql::DatabasePool> closing;
    {
        auto lingering = platform::sql::DatabasePool::open(file);
        closing = lingering;
        std::thread([lingering = std::move(lingering)]() mutable {
            QThread::msleep(150);
            lingering.reset();
        }).detach();
    }
    std::unique_ptr<M3UIndexingStore> again = fresh->regenerateAll();
    EXPECT_TRUE(closing.expired());
    fresh = std::move(again);
    ASSERT_TRUE(waitUntil([&] { return fresh->progress() == 1.0f; }, 10000));

    // Nothing left to delete: the folder error reaches the caller.
    fresh->close();
    QDir(folder).removeRecursively();
    EXPECT_THROW(fresh->regenerateAll(), M3UIndexingFolderError);
}
