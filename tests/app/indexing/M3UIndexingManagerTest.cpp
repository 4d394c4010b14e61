// The probing manager: what a start deletes and probes, how results are recorded and routed, and
// real headless probes of loopback links.
#include "app/indexing/M3UIndexingManager.h"

#include "platform/crypto/Digest.h"

#include "tests/app/indexing/IndexingTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>

using namespace indexingtest;
using orvanetest::waitUntil;
using Status = M3UIndexingScreenshotStatus;

namespace {
std::vector<QUrl> urls(std::initializer_list<const char*> names)
{
    std::vector<QUrl> list;
    for (const char* name : names)
        list.emplace_back(QStringLiteral("http://127.0.0.1:1/%1").arg(QString::fromLatin1(name)));
    return list;
}

std::vector<QUrl> storedURLs(M3UIndexingManager& manager)
{
    std::vector<QUrl> list;
    for (const auto& info : testsupport::runTask(manager.db()->asyncFetchAll()))
        list.push_back(info.videoURL);
    return list;
}

class M3UIndexingManagerTest : public testsupport::TempHomeTest {
protected:
    orvanetest::ScopedPlayerStorage storage;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    std::shared_ptr<M3UIndexingManager> make(const QUrl& playlist, int count = 2,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(4))
    {
        auto manager = M3UIndexingManager::create(playlist, count, timeout);
        manager->setDelegate(recorder);
        return manager;
    }
};
} // namespace

TEST(M3UIndexingManagerDifferenceTest, KeepsOrderAndIgnoresMoves)
{
    struct Case {
        std::vector<QUrl> previous, now, removed, inserted;
    } cases[] = {
        {urls({"a", "b"}), urls({"b", "c"}), urls({"a"}), urls({"c"})},
        {urls({"b", "c"}), urls({"c", "b"}), {}, {}},
        {urls({"a", "b"}), urls({"a", "b"}), {}, {}},
        {{}, urls({"x", "y", "z"}), {}, urls({"x", "y", "z"})},
        {urls({"c", "a", "b"}), {}, urls({"c", "a", "b"}), {}},
    };
    for (const Case& c : cases) {
        const auto difference = M3UIndexingManager::difference(c.now, c.previous);
        EXPECT_EQ(difference.removed, c.removed);
        EXPECT_EQ(difference.inserted, c.inserted);
    }
}

TEST_F(M3UIndexingManagerTest, FolderIsTheDigestOfThePlaylistURLAndIsMadeAtOnce)
{
    const QUrl playlist("http://127.0.0.1:1/list.m3u");
    auto manager = make(playlist);
    ASSERT_TRUE(manager->directoryURL());
    EXPECT_EQ(QDir(*manager->directoryURL()).dirName(), platform::crypto::md5(playlist.toString()));
    EXPECT_TRUE(QFileInfo(*manager->directoryURL()).isDir());
    EXPECT_EQ(QDir(*manager->directoryURL()).entryList(QDir::Files).size(), 0); // the database on first use only
}

TEST_F(M3UIndexingManagerTest, WithoutPlayerStorageNothingIsMadeOrProbed)
{
    orvane::QVConfig::setStorage(nullptr);
    auto manager = make(QUrl("http://127.0.0.1:1/list.m3u"));
    EXPECT_FALSE(manager->directoryURL());
    EXPECT_EQ(manager->db(), nullptr);
    EXPECT_EQ(manager->queue(), nullptr);
    testsupport::runTask(manager->update(urls({"a"}), {}));
    EXPECT_TRUE(recorder->copy(recorder->started).empty());
}

TEST_F(M3UIndexingManagerTest, AStartDeletesLinksThatLeftAndProbesOnlyNewOnes)
{
    testsupport::LoopbackServer server; // answers 404: every probe fails fast
    const QUrl a = server.url("/a.ts"), b = server.url("/b.ts"), c = server.url("/c.ts");
    auto manager = make(server.url("/list.m3u"));
    manager->db()->save({a, 10, Status::success, {320, 240}, 25});
    manager->db()->save({b, 10, Status::success, {320, 240}, 25});
    auto existing = testsupport::runTask(manager->db()->asyncFetchAll());

    testsupport::runTask(manager->index({b, c}, existing));
    EXPECT_EQ(storedURLs(*manager), (std::vector<QUrl>{b}));
    ASSERT_TRUE(waitUntil([&] { return recorder->finishedCount() == 1; }, 10000));
    EXPECT_EQ(recorder->copy(recorder->started), (std::vector<QUrl>{c}));
    const auto finished = recorder->copy(recorder->finished);
    EXPECT_EQ(finished[0].videoURL, c);
    EXPECT_EQ(finished[0].screenshotStatus, Status::openFileFailed);
    EXPECT_EQ(storedURLs(*manager), (std::vector<QUrl>{b, c}));

    // A change of order and an equal list start nothing.
    testsupport::runTask(manager->update({c, b}, {b, c}));
    testsupport::runTask(manager->update({b, c}, {b, c}));
    EXPECT_EQ(server.requestCount("/b.ts"), 0u);
    EXPECT_EQ(server.requestCount("/c.ts"), 1u);
    EXPECT_EQ(recorder->copy(recorder->started).size(), 1u);
}

TEST_F(M3UIndexingManagerTest, ResultsAreSavedAndRoutedByTheQueueOfTheirTask)
{
    auto manager = make(QUrl("http://127.0.0.1:1/list.m3u"));
    ASSERT_EQ(manager->queue()->mpvs().size(), 2u);
    ASSERT_EQ(manager->reIndexingQueue()->mpvs().size(), 1u);
    auto& full = *manager->queue()->mpvs()[1];
    auto& again = *manager->reIndexingQueue()->mpvs()[0];
    auto stranger = orvane::MPVIndexingTask::create(*manager->directoryURL(), {240, 135}, std::chrono::seconds(1));
    const QUrl a("http://127.0.0.1:1/a.ts"), b("http://127.0.0.1:1/b.ts"), c("http://127.0.0.1:1/c.ts");
    const orvane::MPVIndexingResult shot{{1280, 720}, 340, 50};
    const orvane::MPVIndexingResult failed{{0, 0}, 0, 0};

    manager->taskDidStart(full, a);
    manager->taskDidStart(again, b);
    manager->taskDidStart(*stranger, c);
    manager->taskDidFinish(full, a, QUrl::fromLocalFile("/x/a.png"), shot);
    manager->taskDidFinish(again, b, std::nullopt, failed);
    manager->taskDidFinish(*stranger, c, std::nullopt, failed);

    EXPECT_EQ(recorder->copy(recorder->started), (std::vector<QUrl>{a}));
    EXPECT_EQ(recorder->copy(recorder->reStarted), (std::vector<QUrl>{b}));
    const M3UIndexingThumbInfo aInfo{a, 340, Status::success, {1280, 720}, 50};
    const M3UIndexingThumbInfo bInfo{b, 0, Status::openFileFailed, {0, 0}, 0};
    EXPECT_EQ(recorder->copy(recorder->finished), (std::vector<M3UIndexingThumbInfo>{aInfo}));
    EXPECT_EQ(recorder->copy(recorder->reFinished), (std::vector<M3UIndexingThumbInfo>{bInfo}));
    // A stranger's result is still saved: the row is the link's, whoever probed it.
    EXPECT_EQ(storedURLs(*manager), (std::vector<QUrl>{a, b, c}));

    // Once closed, results are dropped: the folder may be gone.
    manager->close();
    manager->taskDidFinish(full, QUrl("http://127.0.0.1:1/d.ts"), std::nullopt, failed);
    EXPECT_EQ(recorder->copy(recorder->finished).size(), 1u);
    EXPECT_EQ(manager->db(), nullptr);
}

TEST_F(M3UIndexingManagerTest, RealProbesOfLoopbackLinks)
{
    testsupport::LoopbackServer server;
    std::atomic<bool> liveGone = false;
    const std::string clip = fileBytes(oneSecondClip());
    server.route("GET", "/live.mp4", [&](const testsupport::LoopbackServer::Request&) {
        testsupport::LoopbackServer::Reply reply;
        if (liveGone)
            reply.status = 404;
        else {
            reply.body = clip;
            reply.contentType = "video/mp4";
        }
        return reply;
    });
    server.serve("/audio.m4a", fileBytes(testsupport::media::audioOnlyClip()), "audio/mp4");
    const QUrl live = server.url("/live.mp4"), audio = server.url("/audio.m4a");
    int closedPort = 0;
    {
        testsupport::LoopbackServer gone;
        closedPort = gone.port();
    }
    const QUrl deadPort(QStringLiteral("http://127.0.0.1:%1/dead.ts").arg(closedPort));
    const QUrl playlist = server.url("/list.m3u");
    auto manager = make(playlist);
    manager->db(); // as the store's start does before any probe

    testsupport::runTask(manager->update({live, audio, deadPort}, {}));
    ASSERT_TRUE(waitUntil([&] { return recorder->finishedCount() == 3; }, 20000));
    std::map<QUrl, M3UIndexingThumbInfo> byURL;
    for (const auto& info : recorder->copy(recorder->finished))
        byURL[info.videoURL] = info;
    EXPECT_EQ(byURL.at(live).screenshotStatus, Status::success);
    EXPECT_EQ(byURL.at(live).videoDimension, QSizeF(320, 180));
    EXPECT_EQ(byURL.at(audio).screenshotStatus, Status::openFileFailed);
    EXPECT_EQ(byURL.at(deadPort).screenshotStatus, Status::openFileFailed);

    const QDir folder(QDir(orvane::QVConfig::indexingDirectory().value()).filePath(platform::crypto::md5(playlist.toString())));
    const QString picture = folder.filePath(platform::crypto::md5(live.toString()) + ".png");
    EXPECT_EQ(QImage(picture).size(), QSize(240, 135));
    EXPECT_EQ(folder.entryList({"*.png"}, QDir::Files), QStringList{QFileInfo(picture).fileName()});

    // Probed again and failing now: the record says so, the old picture stays.
    liveGone = true;
    manager->reIndexingQueue()->append({live});
    ASSERT_TRUE(waitUntil([&] { return recorder->finishedCount() == 4; }, 10000));
    EXPECT_EQ(recorder->copy(recorder->reFinished).at(0).screenshotStatus, Status::openFileFailed);
    EXPECT_TRUE(QFileInfo::exists(picture));
    const auto rows = testsupport::runTask(manager->db()->asyncFetchAll());
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& info) { return info.videoURL == live; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->screenshotStatus, Status::openFileFailed);
}
