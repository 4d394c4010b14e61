// The player screen's control state: its twin, its derived flags and its bit-rate texts.
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "tests/Orvane/player/PlayerTestSupport.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempHome.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvanetest;

namespace {
// Runs the queued work of the current event-loop turn (the twin's copies).
void nextTurn() { QCoreApplication::processEvents(); }
} // namespace

// No event-loop turn runs in this test, so the twin's values come from its own construction and
// not from copies queued by the setters. Both sides have to begin with the same defaults.
TEST(PlayctrlInfoTest, StartsWithTheControlLayerShownAndTheSharedNoneTracks)
{
    PlayctrlInfo info;
    const PlayctrlInfoObserved& twin = *info.observed();
    EXPECT_TRUE(info.showOSD() && twin.showOSD());
    EXPECT_FALSE(info.pause() || info.showPlaylist() || info.showPlayback() || info.showPrograme() || info.isLocked()
                 || info.isLandsacpe() || info.isVolumeViewActive() || info.isBrightnessViewActive());
    EXPECT_EQ(info.videoProgress(), 0);
    // The zeros are spelled out because a default QSizeF is -1 × -1 and would not compare equal.
    EXPECT_EQ(info.videoAspect(), QSizeF(0, 0));
    EXPECT_EQ(info.videoTrack(), MPVTrack::noneVideo());
    EXPECT_EQ(info.audioTrack(), twin.audioTrack());
    EXPECT_EQ(info.subTrack(), twin.subTrack());
    EXPECT_EQ(info.secondSubTrack(), twin.secondSubTrack());
    EXPECT_EQ(info.player, nullptr);
    // With a null player there is no text at all, which is different from the "0 bps" given by a
    // player that has measured nothing.
    EXPECT_EQ(info.videoBitrateText(), std::nullopt);
    EXPECT_EQ(info.audioBitrateText(), std::nullopt);
}

// In each row the first five columns are set on a fresh object and the last three are read back at
// once, so no row depends on another and no queued copy is involved. An open panel hides the other
// panel's control and the lock button but keeps its own control.
TEST(PlayctrlInfoTest, DerivedFlagsFollowLayoutListLockAndPanels)
{
    struct Case {
        bool landscape, playlist, locked, volumeActive, brightnessActive;
        bool volume, brightness, lock;
    };
    const Case cases[] = {
        {false, false, false, false, false, false, false, false},
        {false, false, true, true, false, false, false, false}, // portrait hides everything
        {true, false, false, false, false, true, true, true},
        {true, false, true, false, false, false, false, true},  // the lock button stays while locked
        {true, false, false, true, false, true, false, false},
        {true, false, false, false, true, false, true, false},
        {true, true, false, false, false, false, false, false}, // the list covers the controls
    };
    for (const Case& c : cases) {
        PlayctrlInfo info;
        info.setIsLandsacpe(c.landscape);
        info.setShowPlaylist(c.playlist);
        info.setIsLocked(c.locked);
        info.setIsVolumeViewActive(c.volumeActive);
        info.setIsBrightnessViewActive(c.brightnessActive);
        SCOPED_TRACE(testing::Message() << c.landscape << c.playlist << c.locked << c.volumeActive << c.brightnessActive);
        EXPECT_EQ(info.showVolumeView(), c.volume);
        EXPECT_EQ(info.showBrightnessView(), c.brightness);
        EXPECT_EQ(info.showScreenLockToggle(), c.lock);
    }
}

// Assignments reach the twin as separate queued copies, not as a final state. That is why pausing
// and resuming within one turn still produces two signals. Merging or skipping equal values would
// drop seeks and break the expected list.
TEST(PlayctrlInfoTest, TwinGetsEveryAssignmentOneTurnLaterInOrder)
{
    LogCapture logs;
    PlayctrlInfo info;
    PlayctrlInfoObserved& twin = *info.observed();
    QStringList seen;
    QObject::connect(&twin, &PlayctrlInfoObserved::pauseChanged, [&](bool v) { seen << QStringLiteral("pause %1").arg(int(v)); });
    QObject::connect(&twin, &PlayctrlInfoObserved::videoProgressChanged,
                     [&](double v) { seen << QStringLiteral("progress %1").arg(v); });
    QObject::connect(&twin, &PlayctrlInfoObserved::isLandsacpeChanged,
                     [&](bool v) { seen << QStringLiteral("landscape %1").arg(int(v)); });
    QObject::connect(&twin, &PlayctrlInfoObserved::audioTrackChanged, [&](MPVTrackRef) { seen << "audio"; });
    // The object's own signal is counted apart from the twin's, because it fires inside the
    // setter. Both assignments of 0.5 count, so an equal value is not filtered out.
    int ownSignals = 0;
    QObject::connect(&info, &PlayctrlInfo::videoProgressChanged, [&] { ++ownSignals; });

    info.setPause(true);
    info.setPause(false);
    info.setVideoProgress(0.5);
    info.setVideoProgress(0.5); // a second seek to the same place is a second seek
    info.setIsLandsacpe(true);
    info.setAudioTrack(MPVTrack::noneAudio());
    info.setIsVolumeViewActive(true);
    info.setIsBrightnessViewActive(true);
    EXPECT_EQ(ownSignals, 2);
    // The setters have returned, but the twin still holds its old values and has signalled nothing
    // until the queue runs.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_FALSE(twin.pause() || twin.isLandsacpe());

    nextTurn();
    EXPECT_EQ(seen, (QStringList{"pause 1", "pause 0", "progress 0.5", "progress 0.5", "landscape 1", "audio"}));
    EXPECT_TRUE(twin.isLandsacpe());
    EXPECT_FALSE(twin.showPlaylist() || twin.isLocked() || twin.showPlayback());
    // Two for pause, two for progress, one each for landscape and audio.
    EXPECT_EQ(countLines(logs, "Set "), 6); // the slider panels are not mirrored and log nothing
    EXPECT_TRUE(logs.contains("Set \\PlayctrlInfo.Observed.videoProgress: 0.5"));
    EXPECT_TRUE(logs.contains("Set \\PlayctrlInfo.Observed.isLandsacpe: true"));
}

// The first false is the value held at subscription, the second is the repeated assignment and the
// last is the real change. A subscriber therefore has to cope with the same value twice in a row.
TEST(PlayctrlInfoTest, SubscribingHandsTheCurrentValueFirst)
{
    PlayctrlInfo info;
    info.setShowOSD(false);
    // Lets the twin catch up before anyone subscribes. Without this turn it would still hold its
    // starting true, and that would be the first value handed over.
    nextTurn();
    QList<bool> seen;
    QObject context;
    info.observed()->sink(&PlayctrlInfoObserved::showOSD, &PlayctrlInfoObserved::showOSDChanged, &context,
                          [&](bool v) { seen << v; });
    info.setShowOSD(false);
    info.setShowOSD(true);
    nextTurn();
    EXPECT_EQ(seen, (QList<bool>{false, false, true}));
}

// The unit is chosen from the raw number and only then is the value rounded. 999999 is below a
// million, so it stays in the K range, and 999.999 rounds up to "1000 Kbps" instead of moving on
// to "1 Mbps". Trailing zeros are dropped, as in "2.5 Mbps".
TEST(PlayctrlInfoTest, BitRateTextsPickThePrefixBeforeRounding)
{
    // A default-constructed QLocale copies the current default, which is put back at the end
    // because the setting is process-wide. The expected texts need a point as decimal separator,
    // so the test cannot rely on the machine's locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 bps"}, {999, "999 bps"}, {1000, "1 Kbps"}, {999999, "1000 Kbps"}, {1234567, "1.23 Mbps"}, {2500000, "2.5 Mbps"},
    };
    for (const auto& [bits, text] : cases)
        EXPECT_EQ(PlayctrlInfo::bitrateText(bits), QString::fromLatin1(text)) << bits;
    QLocale::setDefault(previous);
}

class PlayctrlInfoEngineTest : public testsupport::TempHomeTest {
protected:
    ScopedPlayerStorage storage;
};

TEST_F(PlayctrlInfoEngineTest, BitRateTextsComeFromTheEnginePoll)
{
    MPVPlayer player;
    PlayctrlInfo info;
    info.player = &player;
    EXPECT_EQ(info.videoBitrateText(), QStringLiteral("0 bps")); // nothing polled yet
    // The engine measures from one keyframe to the next: a keyframe every half second.
    const QString clip = testsupport::media::make(QStringLiteral("bitrateclip-gop12.mp4"),
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=8", "-f", "lavfi", "-i", "sine=frequency=440:duration=8",
         "-c:v", "libx264", "-preset", "ultrafast", "-g", "12", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-shortest"});
    startHeadless(player);
    player.play({item(QUrl::fromLocalFile(clip))}, 0);
    // Video and audio rates can become positive at different moments, so both are awaited before a
    // text is read. At 25 frames a second, 12 frames between keyframes make 0.48 seconds, which
    // leaves many intervals to measure in the 8-second clip.
    ASSERT_TRUE(waitUntil([&] { return player.videoBitrate() > 0 && player.audioBitrate() > 0; }));
    // The video has no requested bit rate, so either unit is accepted. The audio is encoded at 64k
    // and has to land in the K range.
    EXPECT_TRUE(info.videoBitrateText()->endsWith(QStringLiteral(" Kbps")) || info.videoBitrateText()->endsWith(QStringLiteral(" Mbps")))
        << info.videoBitrateText()->toStdString();
    EXPECT_TRUE(info.audioBitrateText()->endsWith(QStringLiteral(" Kbps"))) << info.audioBitrateText()->toStdString();
    // Shutting down takes time, so the test waits for the final state before the player leaves
    // scope. The control state is declared after the player and is destroyed first, so its raw
    // pointer never outlives its target.
    player.quit();
    ASSERT_TRUE(waitUntil([&] { return player.info()->state() == PlaybackState::shutDown; }));
}
