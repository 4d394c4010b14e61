/*
 * Forwards one player's commands, session and metadata to the shared MprisService, which remembers
 * whose commands are registered. Registering makes this object the owner, and metadata and
 * playback states go out only while it still is; calls from a behaviour that has been replaced end
 * at that check. Between beginSession and finishSession the playback state may be published as
 * well.
 */
#include "Orvane/nowplaying/NowPlayableBehavior.h"

#include "Orvane/nowplaying/MprisService.h"

namespace orvane {

NowPlayableBehavior::~NowPlayableBehavior() { unregisterCommands(); }

void NowPlayableBehavior::registerCommands(const std::vector<NowPlayableCommand>& commands,
                                           const std::vector<NowPlayableCommand>& disabled,
                                           NowPlayableCommandHandler handler)
{
    // An empty list throws before the service is touched, so whoever held the commands keeps them.
    if (commands.empty())
        throw NowPlayableError(NowPlayableError::Kind::noRegisteredCommands);
    MprisService::shared().setTargets(this, commands, disabled, std::move(handler));
}

void NowPlayableBehavior::unregisterCommands() { MprisService::shared().releaseTargets(this); }
bool NowPlayableBehavior::ownsCommands() const { return MprisService::shared().isOwner(this); }

void NowPlayableBehavior::beginSession()
{
    // Set before the bus is tried: a missing bus is only logged, and the session counts as begun.
    inSession_ = true;
    if (!MprisService::shared().ensureRegistered())
        log_.debug(QStringLiteral("No session bus: media controls are unavailable"));
}

void NowPlayableBehavior::finishSession()
{
    inSession_ = false;
    if (ownsCommands())
        MprisService::shared().setPlaybackState(PlaybackState::idle);
}

void NowPlayableBehavior::publishStaticMetadata(const NowPlayableStaticMetadata& metadata)
{
    log_.debug(QStringLiteral("Set track metadata: title=%1").arg(metadata.title.value_or(QStringLiteral("(unkown)"))));
    if (ownsCommands())
        MprisService::shared().setStaticMetadata(metadata);
}

void NowPlayableBehavior::publishDynamicMetadata(const NowPlayableDynamicMetadata& metadata)
{
    log_.debug(QStringLiteral("Set playback info: rate=%1, position=%2, duration=%3")
                   .arg(double(metadata.rate), 0, 'f', 6)
                   .arg(double(metadata.position), 0, 'f', 6)
                   .arg(double(metadata.duration), 0, 'f', 6));
    if (ownsCommands())
        MprisService::shared().setDynamicMetadata(metadata);
}

// The state needs an open session as well as ownership. A paused event that arrives after
// finishSession is dropped here, so it can't replace the idle state published there.
void NowPlayableBehavior::publishPlaybackState(PlaybackState state)
{
    if (inSession_ && ownsCommands())
        MprisService::shared().setPlaybackState(state);
}

void NowPlayableBehavior::audioSessionInterrupted(const NowPlayableInterruption& interruption)
{
    if (interruptionHandler)
        interruptionHandler(interruption);
}

} // namespace orvane
