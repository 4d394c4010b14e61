/*
 * Reads mpv's track and chapter lists into newly made objects. Both functions ask for the count
 * and then fetch each entry field by field through the engine's getters, keeping nothing between
 * calls, so a caller reads again after the lists change.
 */
#include "Orvane/model/EngineLists.h"

#include "Orvane/engine/MPVClient.h"
#include "Orvane/engine/MPVNames.h"
#include "Orvane/model/MPVNode.h"

namespace orvane {

std::vector<MPVTrackRef> readTrackList(const MPVClient& engine)
{
    std::vector<MPVTrackRef> tracks;
    // An unavailable count is taken as 0 and gives an empty list.
    const int64_t count = engine.getInt(mpvname::trackListCount).value_or(0);
    for (int i = 0; i < count; ++i) {
        // The count and the fields are separate reads, so the list may shrink in between; an entry
        // without a type is skipped. Positions can therefore differ from mpv's: if entry 1 of 0 to
        // 2 is skipped, entry 2 ends up at position 1.
        const auto kind = engine.getString(MPVNode::track(i, MPVNode::type));
        if (!kind)
            continue;
        const auto type = MPVTrack::trackType(*kind);
        if (!type)
            continue; // a kind this player does not list
        // An absent flag counts as false.
        auto flag = [&](const char* suffix) { return engine.getFlag(MPVNode::track(i, suffix)).value_or(false); };
        auto track = std::make_shared<MPVTrack>(engine.getInt(MPVNode::track(i, MPVNode::id)).value_or(0), *type,
                                                flag(MPVNode::isDefault), flag(MPVNode::isForced),
                                                flag(MPVNode::isSelected), flag(MPVNode::isExternal));
        // From here on, most fields stay optional, so a missing value remains distinct from 0 or
        // empty text.
        track->srcId = engine.getInt(MPVNode::track(i, MPVNode::srcId));
        track->title = engine.getString(MPVNode::track(i, MPVNode::title));
        track->lang = engine.getString(MPVNode::track(i, MPVNode::lang));
        track->codec = engine.getString(MPVNode::track(i, MPVNode::codec));
        track->externalFilename = engine.getString(MPVNode::track(i, MPVNode::externalFilename));
        // A missing value does not equal "yes", so it reads as false.
        track->isAlbumart = engine.getString(MPVNode::track(i, MPVNode::isAlbumart)) == QStringLiteral("yes");
        track->decoderDesc = engine.getString(MPVNode::track(i, MPVNode::decoderDesc));
        track->demuxW = engine.getInt(MPVNode::track(i, MPVNode::demuxW));
        track->demuxH = engine.getInt(MPVNode::track(i, MPVNode::demuxH));
        track->demuxFps = engine.getDouble(MPVNode::track(i, MPVNode::demuxFps));
        track->demuxChannelCount = engine.getInt(MPVNode::track(i, MPVNode::demuxChannelCount));
        track->demuxChannels = engine.getString(MPVNode::track(i, MPVNode::demuxChannels));
        track->demuxSamplerate = engine.getInt(MPVNode::track(i, MPVNode::demuxSamplerate));
        tracks.push_back(std::move(track));
    }
    return tracks;
}

std::vector<MPVChapterRef> readChapterList(const MPVClient& engine)
{
    std::vector<MPVChapterRef> chapters;
    const int64_t count = engine.getInt(mpvname::chapterListCount).value_or(0);
    for (int i = 0; i < count; ++i) {
        auto title = engine.getString(MPVNode::chapter(i, MPVNode::title));
        const double time = engine.getDouble(MPVNode::chapter(i, MPVNode::time)).value_or(0.0);
        // No chapter is skipped, so the stored index equals the position in the list. A chapter
        // without a time is placed at 0, and a missing title is passed on as missing.
        chapters.push_back(std::make_shared<MPVChapter>(std::move(title), VideoTime(time), i));
    }
    return chapters;
}

} // namespace orvane
