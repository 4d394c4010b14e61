// The engine handle over a real libmpv (no video or audio output) and media made by ffmpeg.
#include "Orvane/engine/MPV.h"
#include "Orvane/engine/MPVNames.h"
#include "Orvane/engine/QVConfig.h"
#include "Orvane/model/EngineLists.h"
#include "Orvane/model/MPVPlaylistItem.h"

#include "platform/net/RedactedText.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace orvane;
using orvanetest::waitUntil;

namespace {

// Records delegate calls with the thread they arrived on.
class RecordingDelegate : public MPVDelegate {
public:
    struct Call {
        QString what;
        MPVValue value;
        mpv_format format = MPV_FORMAT_NONE;
        std::thread::id thread;
    };
    void mpvDidShutdown() override { add({"shutdown"}); }
    void mpvDidStartFile() override { add({"start"}); }
    void mpvDidEndFile(bool failed) override { add({failed ? "end failed" : "end"}); }
    void mpvDidLoadFile() override { add({"loaded"}); }
    void mpvDidSeek() override { add({"seek"}); }
    void mpvPropertyDidChange(const QString& name, mpv_format format, const MPVValue& value) override
    {
        add({name, value, format});
    }
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::optional<Call> find(const QString& what, std::function<bool(const Call&)> match = {}) const
    {
        for (const auto& call : calls())
            if (call.what == what && (!match || match(call)))
                return call;
        return std::nullopt;
    }

private:
    void add(Call call)
    {
        call.thread = std::this_thread::get_id();
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

class EngineHandleTest : public testsupport::TempHomeTest {
protected:
    std::shared_ptr<MPV> startEngine(MPVSettings settings = {})
    {
        auto engine = MPV::create(settings);
        EXPECT_TRUE(engine->initialize());
        engine->startUp(orvanetest::headlessOptions());
        delegate = std::make_shared<RecordingDelegate>();
        engine->setDelegate(delegate);
        engine->installWakeupCallback();
        return engine;
    }
    // Runs on the engine's queue and waits for it, as the controller's work does.
    template <typename T>
    T onQueue(const std::shared_ptr<MPV>& engine, std::function<T(MPV&)> body)
    {
        std::promise<T> result;
        engine->async([&](MPV& e) { result.set_value(body(e)); });
        return result.get_future().get();
    }

    orvanetest::ScopedPlayerStorage storage;
    std::shared_ptr<RecordingDelegate> delegate;
};

} // namespace

TEST_F(EngineHandleTest, PreInitialisationOptionsFollowTheSettings)
{
    struct Case {
        const char* name;
        std::function<void()> store;
        QString lavf;
        QString alang;
    } cases[] = {
        {"none", [] {}, "reconnect_streamed=yes", ""},
        {"reconnect off", [] { platform::settings::AppDefaults<bool>::setValueForKey(false, platform::settings::keys::globalMPVReconnect); }, "", ""},
        {"alang set", [] { platform::settings::AppDefaults<QString>::setValueForKey("deu", platform::settings::keys::globalMPVTrackSelectionAlang); }, "reconnect_streamed=yes", "deu"},
    };
    for (const auto& c : cases) {
        testsupport::TempHome home; // a fresh settings store per case
        orvanetest::ScopedPlayerStorage caseStorage;
        c.store();
        orvanetest::LogCapture logs;
        auto engine = MPV::create();
        ASSERT_TRUE(engine->initialize()) << c.name;
        engine->startUp(orvanetest::headlessOptions());
        EXPECT_EQ(engine->getString("options/stream-lavf-o").value_or("?"), c.lavf) << c.name;
        EXPECT_EQ(engine->getString("options/alang").value_or("?"), c.alang) << c.name;

        const QString screenshots = caseStorage.area().playerURL() + "/Screenshots";
        EXPECT_EQ(engine->getString("options/screenshot-directory"), screenshots) << c.name;
        EXPECT_EQ(engine->getString("options/watch-later-directory"), caseStorage.area().playerURL() + "/Watch Later");
        EXPECT_TRUE(QFileInfo(screenshots).isDir());
        EXPECT_FALSE(engine->getString("options/log-file").value_or("").size()) << "the engine log is off by default";

        QStringList order;
        for (const QString& line : logs.lines())
            if (line.startsWith("Set option: "))
                order << line.mid(12).section('=', 0, 0);
        QStringList expected{"screenshot-directory", "watch-later-directory"};
        if (!c.lavf.isEmpty())
            expected << "stream-lavf-o";
        if (!c.alang.isEmpty())
            expected << "alang";
        EXPECT_EQ(order.mid(0, expected.size()), expected) << c.name;
    }
}

TEST_F(EngineHandleTest, EngineLogIsWrittenOnlyWhenAskedAndPrivate)
{
    MPVSettings settings;
    settings.writeEngineLog = true;
    auto engine = MPV::create(settings);
    ASSERT_TRUE(engine->initialize());
    engine->startUp(orvanetest::headlessOptions());
    const QString file = storage.area().playerURL() + "/Logs/mpv-log.txt";
    EXPECT_EQ(engine->getString("options/log-file"), file);
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(EngineHandleTest, AnAddressThatFailsToOpenNeverRunsAnExternalDownloader)
{
    // Stub downloaders first on PATH leave a mark if the engine ever starts one.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString mark = bin.filePath("ran");
    for (const QString name : {"yt-dlp", "youtube-dl"}) {
        QFile stub(bin.filePath(name));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\nexit 1\n").arg(mark).toUtf8());
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);

    testsupport::LoopbackServer server;
    server.serve("/watch", "<html><body>not a stream</body></html>", "text/html");
    // Scripts load as they would for a user (the downloader hook is one); only output is off.
    auto engine = MPV::create();
    ASSERT_TRUE(engine->initialize());
    engine->startUp({{"vo", "null"}, {"ao", "null"}, {"config", "no"}});
    delegate = std::make_shared<RecordingDelegate>();
    engine->setDelegate(delegate);
    engine->installWakeupCallback();
    EXPECT_EQ(engine->getString("ytdl"), "no");

    engine->async([&](MPV& e) { e.load({server.url("/watch")}); });
    // The engine reports the page it could not play as a failed end.
    const bool ended = waitUntil([&] { return delegate->find("end failed").has_value(); }, 10000);
    qputenv("PATH", path);
    ASSERT_TRUE(ended);
    EXPECT_GE(server.requestCount("/watch"), 1u);
    EXPECT_FALSE(QFileInfo::exists(mark)) << "a downloader ran";
}

TEST_F(EngineHandleTest, PauseReachesTheDelegateAsAFlagOnTheEngineQueue)
{
    auto engine = startEngine();
    engine->async([](MPV& e) { e.setFlag(mpvname::pause, true); });
    ASSERT_TRUE(waitUntil([&] { return delegate->find("pause", [](auto& c) { return c.value.flag() == true; }).has_value(); }));
    const auto call = *delegate->find("pause", [](auto& c) { return c.value.flag() == true; });
    EXPECT_EQ(call.format, MPV_FORMAT_FLAG);
    EXPECT_NE(call.thread, std::this_thread::get_id());
}

TEST_F(EngineHandleTest, PlaylistTracksAndChaptersReadBack)
{
    const QString clip = testsupport::media::multiTrackClip();
    const QString plain = testsupport::media::testClip();
    auto engine = startEngine();
    engine->async([&](MPV& e) {
        e.setFlag(mpvname::pause, true);
        e.load({QUrl::fromLocalFile(clip), QUrl::fromLocalFile(plain), QUrl::fromLocalFile(plain)});
    });
    ASSERT_TRUE(waitUntil([&] { return delegate->find("loaded").has_value(); }));

    const auto items = onQueue<std::vector<std::shared_ptr<MPVPlaylistItem>>>(engine, [](MPV& e) { return e.playlistItems(); });
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->filename, clip); // this libmpv keeps file URLs as paths
    EXPECT_FALSE(items[0]->isNetworkResource);
    EXPECT_EQ(items[1]->filename, plain); // appended by path
    EXPECT_FALSE(items[1]->isNetworkResource);
    EXPECT_TRUE(items[0]->isCurrent);

    const auto tracks = onQueue<std::vector<MPVTrackRef>>(engine, [](MPV& e) { return readTrackList(e); });
    std::map<MPVTrack::TrackType, std::vector<MPVTrackRef>> byType;
    for (const auto& t : tracks)
        byType[t->type].push_back(t);
    ASSERT_EQ(byType[MPVTrack::TrackType::audio].size(), 2u);
    EXPECT_EQ(byType[MPVTrack::TrackType::audio][0]->lang, "eng");
    EXPECT_EQ(byType[MPVTrack::TrackType::audio][1]->lang, "deu");
    EXPECT_EQ(byType[MPVTrack::TrackType::audio][1]->label(), "[German] aac, 2ch, 48kHz");
    EXPECT_EQ(byType[MPVTrack::TrackType::audio][0]->demuxW, 0); // no video width for audio
    ASSERT_EQ(byType[MPVTrack::TrackType::video].size(), 1u);
    EXPECT_EQ(byType[MPVTrack::TrackType::video][0]->label(), QStringLiteral("h264, 320\u00D7240, 25fps"));
    ASSERT_EQ(byType[MPVTrack::TrackType::sub].size(), 1u);
    EXPECT_TRUE(byType[MPVTrack::TrackType::sub][0]->label().startsWith("[English]"));

    const auto chapters = onQueue<std::vector<MPVChapterRef>>(engine, [](MPV& e) { return readChapterList(e); });
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[0]->privTitle, "Opening");
    EXPECT_NE(chapters[1]->privTitle, "Opening"); // untitled: the engine's own placeholder at most
    EXPECT_EQ(chapters[1]->index, 1);
    EXPECT_EQ(chapters[1]->time, VideoTime(1.0));
    EXPECT_EQ(chapters[2]->privTitle, "Closing");
    EXPECT_EQ(MPVChapter(std::nullopt, VideoTime(0), 1).title(), "Chapter 2");
}

TEST_F(EngineHandleTest, QuitDestroysTheHandleAndStopsTheDrain)
{
    auto engine = startEngine();
    engine->async([](MPV& e) { e.command(mpvname::quit); });
    ASSERT_TRUE(waitUntil([&] { return delegate->find("shutdown").has_value(); }));
    EXPECT_FALSE(engine->hasHandle());
    orvanetest::LogCapture logs;
    EXPECT_FALSE(engine->getInt("playlist-count").has_value());
    EXPECT_TRUE(logs.contains("Unexpectedly found nil"));
}

TEST_F(EngineHandleTest, CommandLogsArgumentsAndRedactsCredentials)
{
    orvanetest::LogCapture logs;
    auto engine = startEngine();
    engine->command(mpvname::seek, {QStringLiteral("10.5"), QStringLiteral("absolute+exact")});
    EXPECT_TRUE(logs.contains("Run command: seek -- [\"10.5\", \"absolute+exact\"]"));
    engine->checkError(-4);
    EXPECT_TRUE(logs.contains(QStringLiteral("MPV API error: ") + mpv_error_string(-4)));
    EXPECT_EQ(engine->getInt("no-such-property"), 0);
    EXPECT_EQ(engine->load({QUrl("http://user:secret@127.0.0.1:9/live.ts?password=hunter2"),
                            QUrl("lavfi://sine"), QUrl("av://v4l2:/dev/video0"), QUrl("edl://x")}), 1);
    // An account's stream address names its user and password in the path.
    platform::net::rememberCredentials({"acct7", "s3cret9"});
    EXPECT_EQ(engine->load({QUrl("http://127.0.0.1:9/live/acct7/s3cret9/17.ts")}), 1);
    EXPECT_TRUE(logs.contains("http://127.0.0.1:9/live/***/***/17.ts"));
    for (const QString& line : logs.lines()) {
        EXPECT_FALSE(line.contains("secret")) << line.toStdString();
        EXPECT_FALSE(line.contains("hunter2")) << line.toStdString();
        EXPECT_FALSE(line.contains("acct7")) << line.toStdString();
    }
}

TEST_F(EngineHandleTest, ReleasingALiveEngineShutsItDown)
{
    const QString clip = testsupport::media::testClip();
    auto engine = startEngine();
    engine->async([&](MPV& e) { e.load({QUrl::fromLocalFile(clip)}); });
    ASSERT_TRUE(waitUntil([&] { return delegate->find("start").has_value(); }));
    std::weak_ptr<MPV> weak = engine;
    engine.reset(); // no quit: the handle must not outlive its owner
    // A drain running on the engine's queue holds the engine until it returns.
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); }));
}
