#pragma once

#include <functional>

namespace orvane {

class PlaybackInfo;
class PlayctrlInfo;

// The position slider's editing callback: nothing while a drag goes on, one seek when it ends, to
// the fraction the slider was released at. The engine keeps moving the position during the drag,
// so the released value is the only one that is surely the user's. The playback side is written
// too, so the fill stays where it was let go until the engine catches up.
std::function<void(bool editing, double releasedFraction)> forwardToPlayctrlInfo(PlaybackInfo& playbackInfo,
                                                                                PlayctrlInfo& playctrlInfo);

} // namespace orvane
