/*
 * Decodes the description of one video stream and hashes it. The data goes straight from the JSON
 * object into the struct without conversion between units or checks across fields. Of the 37
 * fields, three are required; the others stay disengaged when they have no value.
 */
#include "app/xtream/XTCVideo.h"

#include "app/xtream/XTCHashing.h"
#include "platform/json/Decoding.h"

namespace XTC {

// index, width and height must be present, so a stream without its dimensions fails to decode.
// When this happens inside a film's reply, the failure arises while VODInfo::Info reads its video
// list.
Video Video::decode(const platform::json::Value& value)
{
    const platform::json::Object o(value);
    Video v;
    v.index = o.wholeNumber(u"index");
    // The stream's duration is read as a DynamicDouble, unlike startTime and bitRate further down,
    // which are kept as text.
    v.duration = o.decodeIfPresent<DynamicDouble>(u"duration");
    v.width = o.wholeNumber(u"width");
    v.height = o.wholeNumber(u"height");
    v.codecName = o.decodeIfPresent<QString>(u"codecName");
    v.codecLongName = o.decodeIfPresent<QString>(u"codecLongName");
    v.profile = o.decodeIfPresent<QString>(u"profile");
    v.codecType = o.decodeIfPresent<QString>(u"codecType");
    v.codecTimeBase = o.decodeIfPresent<QString>(u"codecTimeBase");
    v.codecTagString = o.decodeIfPresent<QString>(u"codecTagString");
    v.codecTag = o.decodeIfPresent<QString>(u"codecTag");
    v.codedWidth = o.wholeNumberIfPresent(u"codedWidth");
    v.codedHeight = o.wholeNumberIfPresent(u"codedHeight");
    v.hasBFrames = o.wholeNumberIfPresent(u"hasBFrames");
    v.sampleAspectRatio = o.decodeIfPresent<QString>(u"sampleAspectRatio");
    v.displayAspectRatio = o.decodeIfPresent<QString>(u"displayAspectRatio");
    v.pixFmt = o.decodeIfPresent<QString>(u"pixFmt");
    v.level = o.wholeNumberIfPresent(u"level");
    v.colorRange = o.decodeIfPresent<QString>(u"colorRange");
    v.colorSpace = o.decodeIfPresent<QString>(u"colorSpace");
    v.colorTransfer = o.decodeIfPresent<QString>(u"colorTransfer");
    v.colorPrimaries = o.decodeIfPresent<QString>(u"colorPrimaries");
    v.chromaLocation = o.decodeIfPresent<QString>(u"chromaLocation");
    v.refs = o.wholeNumberIfPresent(u"refs");
    // Held as text, not as a bool, so a caller has to compare the string: an engaged optional says
    // only that a value was sent, and one holding "false" still tests true.
    v.isAvc = o.decodeIfPresent<QString>(u"isAvc");
    v.nalLengthSize = o.decodeIfPresent<QString>(u"nalLengthSize");
    v.rFrameRate = o.decodeIfPresent<QString>(u"rFrameRate");
    v.avgFrameRate = o.decodeIfPresent<QString>(u"avgFrameRate");
    v.timeBase = o.decodeIfPresent<QString>(u"timeBase");
    // startPts and durationTs are whole numbers, whereas startTime between them is text.
    // Arithmetic that mixes them needs a conversion by the caller.
    v.startPts = o.wholeNumberIfPresent(u"startPts");
    v.startTime = o.decodeIfPresent<QString>(u"startTime");
    v.durationTs = o.wholeNumberIfPresent(u"durationTs");
    v.bitRate = o.decodeIfPresent<QString>(u"bitRate");
    v.bitsPerRawSample = o.decodeIfPresent<QString>(u"bitsPerRawSample");
    v.nbFrames = o.decodeIfPresent<QString>(u"nbFrames");
    // The two maps differ in their values: disposition holds whole numbers and tags holds text. An
    // absent map stays distinct from an empty one, and equality sees that difference.
    v.disposition = o.decodeIfPresent<QMap<QString, qint64>>(u"disposition");
    v.tags = o.decodeIfPresent<QMap<QString, QString>>(u"tags");
    return v;
}

// Must list the same fields as the struct, in step with the defaulted equality. The two maps do
// not upset this: QMap keeps its keys sorted, so maps filled in different orders are still equal
// and are walked in the same order.
size_t qHash(const Video& v, size_t seed) noexcept
{
    return detail::Hasher(seed)
        .addAll(v.index, v.duration, v.width, v.height, v.codecName, v.codecLongName, v.profile, v.codecType,
                v.codecTimeBase, v.codecTagString, v.codecTag, v.codedWidth, v.codedHeight, v.hasBFrames,
                v.sampleAspectRatio, v.displayAspectRatio, v.pixFmt, v.level, v.colorRange, v.colorSpace,
                v.colorTransfer, v.colorPrimaries, v.chromaLocation, v.refs, v.isAvc, v.nalLengthSize,
                v.rFrameRate, v.avgFrameRate, v.timeBase, v.startPts, v.startTime, v.durationTs, v.bitRate,
                v.bitsPerRawSample, v.nbFrames, v.disposition, v.tags)
        .result();
}

} // namespace XTC
