// Headless probing of loopback stream addresses.
#include "Orvane/indexing/MPVIndexingTaskQueue.h"

#include "platform/crypto/Digest.h"

#include "tests/Orvane/player/PlayerTestSupport.h"
#include "tests/support/MediaFixtures.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvanetest;

namespace {
class Collector : public MPVIndexingTaskDelegate {
public:
    struct Finished {
        MPVIndexingTask* task;
        QUrl url;
        std::optional<QUrl> screenshot;
        MPVIndexingResult result;
    };
    void taskDidStart(MPVIndexingTask&, const QUrl& url) override
    {
        std::lock_guard lock(mutex);
        started.push_back(url);
    }
    void taskDidFinish(MPVIndexingTask& task, const QUrl& url, const std::optional<QUrl>& screenshot,
                       const MPVIndexingResult& result) override
    {
        std::lock_guard lock(mutex);
        finished.push_back({&task, url, screenshot, result});
    }
    std::vector<Finished> results()
    {
        std::lock_guard lock(mutex);
        return finished;
    }
    std::mutex mutex;
    std::vector<QUrl> started;
    std::vector<Finished> finished;
};

QString clip(const char* name, const char* size, int rate)
{
    return testsupport::media::make(name, {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=%2:duration=2").arg(size).arg(rate),
                                           "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                           "-movflags", "+faststart"});
}
} // namespace

TEST(MPVIndexingTaskQueueTest, TwoTasksGiveOneResultPerAddress)
{
    testsupport::LoopbackServer server;
    server.serve("/a.mp4", readAll(clip("probe-a.mp4", "320x240", 25)), "video/mp4");
    server.serve("/b.mp4", readAll(clip("probe-b.mp4", "160x120", 30)), "video/mp4");
    server.serve("/c.mp4", readAll(clip("probe-c.mp4", "352x288", 15)), "video/mp4");
    server.serve("/audio.m4a", readAll(testsupport::media::audioOnlyClip()), "audio/mp4");
    const std::vector<QUrl> urls{server.url("/a.mp4"), server.url("/dead.mp4"), server.url("/b.mp4"),
                                 server.url("/audio.m4a"), server.url("/c.mp4")};
    QTemporaryDir shots;
    auto collector = std::make_shared<Collector>();
    MPVIndexingTaskQueue queue(2, shots.path(), QSizeF(240, 135), std::chrono::milliseconds(3000));
    queue.setDelegate(collector);
    queue.start(urls);
    ASSERT_TRUE(waitUntil([&] { return collector->results().size() >= 5; }, 15000));
    QThread::msleep(300); // nothing more may arrive
    const auto results = collector->results();
    ASSERT_EQ(results.size(), 5u);

    std::map<QString, Collector::Finished> byPath;
    for (const auto& r : results) {
        EXPECT_TRUE(byPath.emplace(r.url.path(), r).second) << "twice: " << r.url.toString().toStdString();
        EXPECT_TRUE(queue.contains(*r.task));
    }
    struct Expect { const char* path; QSizeF size; int64_t fps; bool shot; } expected[] = {
        {"/a.mp4", {320, 240}, 25, true}, {"/b.mp4", {160, 120}, 30, true}, {"/c.mp4", {352, 288}, 15, true},
        {"/dead.mp4", {0, 0}, 0, false}, {"/audio.m4a", {0, 0}, 0, false},
    };
    for (const auto& e : expected) {
        const auto& r = byPath.at(e.path);
        EXPECT_EQ(r.result.videoDimension, e.size) << e.path;
        EXPECT_EQ(r.result.fps, e.fps) << e.path;
        EXPECT_EQ(r.screenshot.has_value(), e.shot) << e.path;
        if (e.shot) {
            EXPECT_EQ(QFileInfo(r.screenshot->toLocalFile()).fileName(),
                      platform::crypto::md5(r.url.toString()) + ".png");
            EXPECT_GT(r.result.millisecondsLoading, 0u);
        }
    }
    EXPECT_EQ(byPath.at("/dead.mp4").result.millisecondsLoading, 0u);
    // Task one took addresses 0, 2, 4; task two 1 and 3.
    EXPECT_EQ(byPath.at("/a.mp4").task, byPath.at("/c.mp4").task);
    EXPECT_EQ(byPath.at("/dead.mp4").task, byPath.at("/audio.m4a").task);
    EXPECT_NE(byPath.at("/a.mp4").task, byPath.at("/dead.mp4").task);
}

TEST(MPVIndexingTaskQueueTest, AStalledAddressEndsAtTheTimeOutAndTheTaskGoesOn)
{
    testsupport::LoopbackServer server;
    testsupport::LoopbackServer::Reply slow;
    slow.delayMs = 6000;
    slow.body = "never in time";
    server.serve("/slow.ts", slow);
    server.serve("/a.mp4", readAll(clip("probe-a.mp4", "320x240", 25)), "video/mp4");
    QTemporaryDir shots;
    // An older picture of the slow address: the failed probe must still say it failed.
    QFile old(shots.filePath(platform::crypto::md5(server.url("/slow.ts").toString()) + ".png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    auto collector = std::make_shared<Collector>();
    // The time-out leaves a loaded machine room to probe the good clip within it too; the slow
    // address answers well after it, so its result can only come from the time-out.
    MPVIndexingTaskQueue queue(1, shots.path(), QSizeF(240, 135), std::chrono::milliseconds(4000));
    queue.setDelegate(collector);
    QElapsedTimer timer;
    timer.start();
    queue.start({server.url("/slow.ts"), server.url("/a.mp4")});
    ASSERT_TRUE(waitUntil([&] { return collector->results().size() >= 1; }, 10000));
    EXPECT_LT(timer.elapsed(), 5900);
    EXPECT_GE(timer.elapsed(), 3900);
    ASSERT_TRUE(waitUntil([&] { return collector->results().size() >= 2; }, 10000));
    const auto results = collector->results();
    EXPECT_EQ(results[0].url.path(), "/slow.ts");
    EXPECT_FALSE(results[0].screenshot.has_value());
    EXPECT_EQ(results[1].url.path(), "/a.mp4");
    EXPECT_TRUE(results[1].screenshot.has_value());
}

TEST(MPVIndexingTaskQueueTest, RefusesLocalAndEngineSchemesAndEmptyQueuesDoNothing)
{
    QTemporaryDir shots;
    auto collector = std::make_shared<Collector>();
    MPVIndexingTaskQueue queue(1, shots.path(), QSizeF(240, 135));
    queue.setDelegate(collector);
    queue.start({QUrl("lavfi://testsrc"), QUrl::fromLocalFile("/etc/passwd")});
    ASSERT_TRUE(waitUntil([&] { return collector->results().size() == 2; }));
    for (const auto& r : collector->results())
        EXPECT_FALSE(r.screenshot.has_value());
    EXPECT_TRUE(collector->started.empty());

    MPVIndexingTaskQueue none(0, shots.path(), QSizeF(240, 135));
    EXPECT_TRUE(none.mpvs().empty());
    none.stop();
    none.play();
    none.pause();
}
