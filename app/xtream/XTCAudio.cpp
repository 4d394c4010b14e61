/*
 * Builds an audio stream record from a JSON object and hashes it. Decoding reads field by field
 * from one object view and returns the record only when every read has succeeded, so an error
 * thrown on the way leaves no half-filled record behind. The hash walks the same fields in the
 * order of their declaration.
 */
#include "app/xtream/XTCAudio.h"

#include "app/xtream/XTCHashing.h"
#include "platform/json/Decoding.h"

namespace XTC {

Audio Audio::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    Audio a;
    a.index = o.wholeNumber(u"index");
    a.channels = o.wholeNumber(u"channels");
    // The IfPresent reads leave an absent key as an empty optional, which stays distinct from a
    // value that was sent as 0 or as empty text.
    a.duration = o.decodeIfPresent<DynamicDouble>(u"duration");
    a.codecName = o.decodeIfPresent<QString>(u"codecName");
    a.codecLongName = o.decodeIfPresent<QString>(u"codecLongName");
    a.profile = o.decodeIfPresent<QString>(u"profile");
    a.codecType = o.decodeIfPresent<QString>(u"codecType");
    a.codecTimeBase = o.decodeIfPresent<QString>(u"codecTimeBase");
    a.codecTagString = o.decodeIfPresent<QString>(u"codecTagString");
    a.codecTag = o.decodeIfPresent<QString>(u"codecTag");
    a.sampleFmt = o.decodeIfPresent<QString>(u"sampleFmt");
    // Read as number text and kept as a string, like the bit rates and the frame count below.
    a.sampleRate = o.numberTextIfPresent(u"sampleRate");
    a.channelLayout = o.decodeIfPresent<QString>(u"channelLayout");
    a.bitsPerSample = o.wholeNumberIfPresent(u"bitsPerSample");
    a.rFrameRate = o.decodeIfPresent<QString>(u"rFrameRate");
    a.avgFrameRate = o.decodeIfPresent<QString>(u"avgFrameRate");
    a.timeBase = o.decodeIfPresent<QString>(u"timeBase");
    a.startPts = o.wholeNumberIfPresent(u"startPts");
    a.startTime = o.decodeIfPresent<QString>(u"startTime");
    a.durationTs = o.wholeNumberIfPresent(u"durationTs");
    a.bitRate = o.numberTextIfPresent(u"bitRate");
    a.maxBitRate = o.numberTextIfPresent(u"maxBitRate");
    a.nbFrames = o.numberTextIfPresent(u"nbFrames");
    // Read with the plain decode, so a stream without this key fails as a whole, while `tags`
    // below may be missing.
    a.disposition = o.decode<QMap<QString, qint64>>(u"disposition");
    a.tags = o.decodeIfPresent<QMap<QString, QString>>(u"tags");
    return a;
}

size_t qHash(const Audio& a, size_t seed) noexcept
{
    // Equality is defaulted and takes up a new field by itself; this list does not. A field left
    // out here still hashes equal records equally, but records that differ only in it collide.
    return detail::Hasher(seed)
        .addAll(a.index, a.channels, a.duration, a.codecName, a.codecLongName, a.profile, a.codecType,
                a.codecTimeBase, a.codecTagString, a.codecTag, a.sampleFmt, a.sampleRate, a.channelLayout,
                a.bitsPerSample, a.rFrameRate, a.avgFrameRate, a.timeBase, a.startPts, a.startTime, a.durationTs,
                a.bitRate, a.maxBitRate, a.nbFrames, a.disposition, a.tags)
        .result();
}

} // namespace XTC
