#pragma once

#include "Orvane/nowplaying/NowPlayable.h"

#include "platform/errors/Logger.h"

namespace orvane {

// The player's media controls over MPRIS: commands go to the shared command centre, metadata to
// the shared now-playing centre, and a session registers the process on the session bus. Linux
// has no audio session to activate and no interruption notifications; the interruption handler
// is kept for a source that can deliver them.
//
// The shared centres belong to the behaviour that registered last: the publications of another
// (a player that was replaced) change nothing, and a behaviour that goes takes its commands along.
class NowPlayableBehavior final : public NowPlayable {
public:
    NowPlayableBehavior() = default;
    NowPlayableBehavior(const NowPlayableBehavior&) = delete;
    NowPlayableBehavior& operator=(const NowPlayableBehavior&) = delete;
    ~NowPlayableBehavior() override;

    void registerCommands(const std::vector<NowPlayableCommand>& commands,
                          const std::vector<NowPlayableCommand>& disabled, NowPlayableCommandHandler handler) override;
    void unregisterCommands() override;
    bool ownsCommands() const override;
    void beginSession() override;
    void finishSession() override;
    void publishStaticMetadata(const NowPlayableStaticMetadata& metadata) override;
    void publishDynamicMetadata(const NowPlayableDynamicMetadata& metadata) override;
    void publishPlaybackState(PlaybackState state) override;

    // Delivers an interruption to the handler (the desktop's equivalent of the audio session's).
    void audioSessionInterrupted(const NowPlayableInterruption& interruption);

private:
    platform::Logger log_{QStringLiteral("NowPlaying")};
    bool inSession_ = false;
};

} // namespace orvane
