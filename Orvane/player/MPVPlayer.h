#pragma once

#include "Orvane/engine/MPV.h"
#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/nowplaying/NowPlayable.h"
#include "Orvane/player/MPVPlayerDelegate.h"

#include "platform/errors/Logger.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace orvane {

class ScreenSaverInhibitor;

// The playback controller of one player: turns a list of items into the engine playlist, runs
// the transport, answers the media controls, keeps the screen saver away while playing, and
// keeps PlaybackInfo in step with the engine's events.
//
// Everything here runs on the GUI thread, which never waits on the engine: every synchronous
// client call goes to the engine's serial queue (in call order, so the last load asked for is
// the last to reach the engine), and what comes back is posted to the GUI thread in order.
class MPVPlayer : public QObject {
    Q_OBJECT
public:
    enum class PlayerState { stopped, playing, paused };

    explicit MPVPlayer(std::shared_ptr<MPV> engine = {}, QObject* parent = nullptr);
    ~MPVPlayer() override;

    const std::shared_ptr<MPV>& mpv() const { return mpv_; }
    PlaybackInfo* info() const { return info_; }
    void setInfo(PlaybackInfo* info); // not owned when it has another parent
    MPVPlayerDelegate* delegate() const { return delegate_; }
    void setDelegate(MPVPlayerDelegate* delegate) { delegate_ = delegate; }
    MPVPlayerArtworkDataSource* artworkDataSource() const { return artworkDataSource_; }
    void setArtworkDataSource(MPVPlayerArtworkDataSource* source) { artworkDataSource_ = source; }
    NowPlayable& nowPlayableBehavior() { return *nowPlayableBehavior_; }
    void setNowPlayableBehavior(std::unique_ptr<NowPlayable> behavior);
    bool preventsDisplaySleepDuringVideoPlayback() const { return preventsDisplaySleep_; }
    void setPreventsDisplaySleepDuringVideoPlayback(bool prevents) { preventsDisplaySleep_ = prevents; }
    PlayerState playerState() const { return playerState_; }
    bool isInterrupted() const { return isInterrupted_; }
    // The engine played the last load to its end (or failed it) and idles; play() loads it again.
    bool hasEnded() const { return ended_; }
    const std::vector<NowPlayableStaticMetadata>& playerItems() const { return playerItems_; }
    ScreenSaverInhibitor& screenSaverInhibitor() { return *inhibitor_; }

    // Per-file options go with every entry of the list (request headers of the channel).
    void play(const std::vector<NowPlayableStaticMetadata>& items, int startIndex,
              const std::vector<MPV::Option>& perFileOptions = {});
    void play();
    void pause();
    void setPlaying(bool playing) { playing ? play() : pause(); }
    void stop();
    void quit();
    void seekTo(double seconds); // absolute, exact; the caller checks the state
    void seekBy(double seconds); // relative, exact; nothing while stopped
    void select(const MPVTrackRef& track);
    void setSpeed(double speed);

    RemoteCommandHandlerStatus handleCommand(NowPlayableCommand command, const NowPlayableCommandEvent& event);
    void handleInterruption(const NowPlayableInterruption& interruption);
    void registerRemoteCommands(bool isLiveStream);
    void setIdleTimerDisabled(bool disabled);
    void startSyncUITimer(int intervalMs);
    bool isPolling() const { return syncUITimer_.isActive(); }
    // Bits per second at the last poll; 0 when the engine has none (no such stream, not yet).
    int64_t videoBitrate() const { return videoBitrate_; }
    int64_t audioBitrate() const { return audioBitrate_; }

    static const std::vector<NowPlayableCommand>& defaultCommands();
    static const std::vector<NowPlayableCommand>& liveCommands();

signals:
    void stateChanged(orvane::PlaybackState state);

private:
    class EngineEvents;
    friend class EngineEvents;

    // Runs `work` on the engine queue; `then` (if any) runs afterwards on the GUI thread.
    void onEngine(std::function<void(MPV&)> work);
    void changeState(PlaybackState state);
    void applyAdjustments();
    void loadItems(int startIndex);
    void resumeSteps();
    void refreshRemoteCommands();
    void syncUITime();
    void updateNowPlayingItem(const QString& path, const QString& title, NowPlayableArtworkRef artwork);
    void updateNowPlayingPlaybackInfo();

    platform::Logger log_{QStringLiteral("player")};
    std::shared_ptr<MPV> mpv_;
    std::shared_ptr<EngineEvents> events_;
    QPointer<PlaybackInfo> info_;
    MPVPlayerDelegate* delegate_ = nullptr;
    MPVPlayerArtworkDataSource* artworkDataSource_ = nullptr;
    std::unique_ptr<NowPlayable> nowPlayableBehavior_;
    ScreenSaverInhibitor* inhibitor_ = nullptr;
    QTimer syncUITimer_;
    bool pollInFlight_ = false;
    bool showsEngineFailure_ = false; // info's error is the engine's failure to play the last file
    int64_t videoBitrate_ = 0;
    int64_t audioBitrate_ = 0;
    std::vector<NowPlayableStaticMetadata> playerItems_;
    std::vector<MPV::Option> perFileOptions_;
    int playingIndex_ = 0;         // the entry of the engine playlist that started last
    bool startedSinceLoad_ = false;
    bool ended_ = false;
    bool registersLiveCommands_ = false;
    PlayerState playerState_ = PlayerState::stopped;
    bool preventsDisplaySleep_ = true;
    bool isInterrupted_ = false;
};

} // namespace orvane
