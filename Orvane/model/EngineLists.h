#pragma once

#include "Orvane/model/MPVChapter.h"
#include "Orvane/model/MPVTrack.h"

#include <vector>

namespace orvane {

class MPVClient;

// The engine's track list, read property by property; entries without a kind are skipped.
std::vector<MPVTrackRef> readTrackList(const MPVClient& engine);
// The engine's chapters in index order.
std::vector<MPVChapterRef> readChapterList(const MPVClient& engine);

} // namespace orvane
