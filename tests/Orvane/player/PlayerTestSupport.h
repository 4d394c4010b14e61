/*
 * Helpers for tests that drive a real player: they start its engine without output, build items to
 * play, record what the player asks of its delegate and count log lines. A test starts the engine
 * first, then plays an item and waits for the state it expects.
 */
#pragma once

#include "Orvane/player/MPVPlayer.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/LoopbackServer.h"

#include <QFile>

namespace orvanetest {

// Brings a controller's engine to life without video or audio output, as the video output
// would with its own options.
inline void startHeadless(orvane::MPVPlayer& player)
{
    auto engine = player.mpv();
    // A failed assertion returns from this helper only: start-up is skipped, but the calling test
    // runs on.
    ASSERT_TRUE(engine->initialize());
    engine->startUp(headlessOptions());
    engine->installWakeupCallback();
}

inline orvane::NowPlayableStaticMetadata item(const QUrl& url, std::optional<QString> title = std::nullopt)
{
    orvane::NowPlayableStaticMetadata meta;
    meta.assetURL = url;
    meta.mediaType = orvane::NowPlayingMediaType::video;
    meta.title = std::move(title);
    return meta;
}

inline std::string readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// Keeps states in the order they arrive. Both directions are allowed until a test clears a flag.
class RecordingPlayerDelegate : public orvane::MPVPlayerDelegate {
public:
    void mpvPlayerDidChangeState(orvane::MPVPlayer&, orvane::PlaybackState state) override { states.push_back(state); }
    void playPrevious() override { ++previous; }
    void playNext() override { ++next; }
    bool canPlayPrevious() const override { return hasPrevious; }
    bool canPlayNext() const override { return hasNext; }
    std::vector<orvane::PlaybackState> states;
    int previous = 0;
    int next = 0;
    bool hasPrevious = true;
    bool hasNext = true;
};

// Counts matching lines, not occurrences, so a line holding the text twice adds one.
inline int countLines(const LogCapture& logs, const QString& text)
{
    int n = 0;
    for (const QString& line : logs.lines())
        n += line.contains(text) ? 1 : 0;
    return n;
}

} // namespace orvanetest
