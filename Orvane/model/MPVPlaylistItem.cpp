/*
 * Builds a fresh snapshot of the playlist by asking the engine for its length and then for the
 * fields of each entry in turn. Nothing is kept between calls, so objects from two calls are
 * distinct even for the same entry.
 */
#include "Orvane/model/MPVPlaylistItem.h"

#include "Orvane/engine/MPVClient.h"
#include "Orvane/engine/MPVNames.h"
#include "Orvane/model/MPVNode.h"
#include "Orvane/util/Regex.h"

namespace orvane {

std::vector<std::shared_ptr<MPVPlaylistItem>> playlistItems(const MPVClient& engine)
{
    std::vector<std::shared_ptr<MPVPlaylistItem>> items;
    // Without a count the list is empty.
    const int64_t count = engine.getInt(mpvname::playlistCount).value_or(0);
    for (int i = 0; i < count; ++i) {
        auto filename = engine.getString(MPVNode::playlist(i, MPVNode::filename));
        // The count and the entries are separate reads, so an entry may be missing although it was
        // counted; those read before it are still returned.
        if (!filename)
            break;
        // A flag the engine does not give counts as false.
        const bool current = engine.getFlag(MPVNode::playlist(i, MPVNode::isCurrent)).value_or(false);
        const bool playing = engine.getFlag(MPVNode::playlist(i, MPVNode::isPlaying)).value_or(false);
        auto title = engine.getString(MPVNode::playlist(i, MPVNode::title));
        const bool network = Regex::shared().matches(*filename);
        items.push_back(std::make_shared<MPVPlaylistItem>(*filename, current, playing, network, title));
    }
    return items;
}

} // namespace orvane
