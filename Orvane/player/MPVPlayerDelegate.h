#pragma once

#include "Orvane/model/PlaybackState.h"
#include "Orvane/nowplaying/NowPlayable.h"

#include <QString>

#include <functional>

namespace orvane {

class MPVPlayer;

// The player screen: hears every engine-reported state change, and the media controls'
// previous/next requests. Called on the GUI thread.
class MPVPlayerDelegate {
public:
    virtual ~MPVPlayerDelegate() = default;
    virtual void mpvPlayerDidChangeState(MPVPlayer& player, PlaybackState state) = 0;
    virtual void playPrevious() = 0;
    virtual void playNext() = 0;
    // Whether playPrevious / playNext would move at all: the desktop offers only those that do.
    virtual bool canPlayPrevious() const = 0;
    virtual bool canPlayNext() const = 0;
};

// Supplies artwork for a loaded file (its engine path); the completion runs at most once, on the
// GUI thread.
class MPVPlayerArtworkDataSource {
public:
    virtual ~MPVPlayerArtworkDataSource() = default;
    virtual void artwork(const QString& path, std::function<void(NowPlayableArtworkRef)> completion) = 0;
};

} // namespace orvane
