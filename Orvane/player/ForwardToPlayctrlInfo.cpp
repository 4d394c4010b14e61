/*
 * Builds a slider callback that passes the released position to both info objects. It holds them
 * through QPointer, so a callback that outlives either one does nothing, even for the object still
 * there.
 */
#include "Orvane/player/ForwardToPlayctrlInfo.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"

#include <QPointer>

namespace orvane {

std::function<void(bool, double)> forwardToPlayctrlInfo(PlaybackInfo& playbackInfo, PlayctrlInfo& playctrlInfo)
{
    return [playback = QPointer<PlaybackInfo>(&playbackInfo), controls = QPointer<PlayctrlInfo>(&playctrlInfo)](
               bool editing, double releasedFraction) {
        if (editing || !playback || !controls)
            return;
        playback->setVideoProgress(releasedFraction);
        controls->setVideoProgress(releasedFraction);
    };
}

} // namespace orvane
