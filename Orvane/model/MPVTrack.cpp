/*
 * Maps track types to their text names and to the engine properties that select them, builds the
 * label shown for a track, and hands out the shared placeholder tracks that stand for no
 * selection. The label is put together from whichever optional fields are filled in, so it can be
 * asked for at any time and reflects the fields as they are then.
 */
#include "Orvane/model/MPVTrack.h"
#include "Orvane/model/TrackTexts.h"

#include "Orvane/engine/MPVNames.h"
#include "Orvane/util/LanguageTables.h"
#include "Orvane/util/NumberText.h"

#include <QCoreApplication>
#include <QStringList>

namespace orvane {

QString MPVTrack::rawValue(TrackType type)
{
    switch (type) {
    case TrackType::audio: return QStringLiteral("audio");
    case TrackType::video: return QStringLiteral("video");
    case TrackType::sub: return QStringLiteral("sub");
    case TrackType::secondSub: return QStringLiteral("secondSub");
    }
    // Reached only by a value outside the enum; the result is then a null string.
    return {};
}

// The inverse of rawValue, found by trying each type, so the two cannot drift apart. The match is
// exact and case-sensitive; unknown text gives nullopt. A new type must be added to this list as
// well as to the switches.
std::optional<MPVTrack::TrackType> MPVTrack::trackType(const QString& raw)
{
    for (auto type : {TrackType::audio, TrackType::video, TrackType::sub, TrackType::secondSub})
        if (rawValue(type) == raw)
            return type;
    return std::nullopt;
}

const char* MPVTrack::selectionProperty(TrackType type)
{
    switch (type) {
    case TrackType::audio: return mpvname::aid;
    case TrackType::video: return mpvname::vid;
    case TrackType::sub: return mpvname::sid;
    case TrackType::secondSub: return mpvname::secondarySid;
    }
    return mpvname::sid;
}

MPVTrack::MPVTrack(int64_t id, TrackType type, bool isDefault, bool isForced, bool isSelected, bool isExternal)
    : id(id), type(type), isDefault(isDefault), isForced(isForced), isSelected(isSelected), isExternal(isExternal)
{
}

// Joins language, title, technical details and the default mark with spaces. An audio track with
// codec "aac" and 2 channels but no sample rate has the details "aac, 2ch".
QString MPVTrack::label() const
{
    QStringList details;
    if (codec)
        details << *codec;
    switch (type) {
    case TrackType::audio:
        if (demuxChannelCount)
            details << QStringLiteral("%1ch").arg(*demuxChannelCount);
        // The rate is held in Hz, so 48000 is shown as 48 kHz; dividing as double keeps the
        // fraction of 44100, which becomes 44.1.
        if (demuxSamplerate)
            details << shortDescription(double(*demuxSamplerate) / 1000.0) + QStringLiteral("kHz");
        break;
    case TrackType::video:
        // A size needs both sides; with only one of them known it is left out.
        if (demuxW && demuxH)
            details << QStringLiteral("%1\u00D7%2").arg(*demuxW).arg(*demuxH);
        if (demuxFps)
            details << shortDescription(*demuxFps) + QStringLiteral("fps");
        break;
    case TrackType::sub:
    case TrackType::secondSub:
        break;
    }
    QStringList parts{ISO639Helper::languagePart(lang), title.value_or(QString()), details.join(QStringLiteral(", "))};
    if (isDefault)
        //: Default
        parts << QLatin1Char('(') + QCoreApplication::translate("Orvane", "Default") + QLatin1Char(')');
    // Missing parts are empty strings here and would otherwise leave doubled or leading spaces.
    // QString() compares equal to any empty string, so an empty title or empty details go too.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

namespace {
// Placeholders have id 0 and all flags off. An untitled one has no title at all, so its label gets
// no "None" text.
std::shared_ptr<MPVTrack> makeNone(MPVTrack::TrackType type, bool titled)
{
    auto track = std::make_shared<MPVTrack>(0, type, false, false, false, false);
    if (titled)
        track->title = trackKeyText(u"track.none");
    return track;
}
} // namespace

// Created on first use and then shared, so callers can recognise the placeholder by comparing
// pointers. Its title is translated at that moment and stays in that language. The object is not
// const: a change to it shows everywhere it is used.
const std::shared_ptr<MPVTrack>& MPVTrack::noneVideo()
{
    static const auto track = makeNone(TrackType::video, true);
    return track;
}
const std::shared_ptr<MPVTrack>& MPVTrack::noneAudio()
{
    static const auto track = makeNone(TrackType::audio, true);
    return track;
}
const std::shared_ptr<MPVTrack>& MPVTrack::noneSub()
{
    static const auto track = makeNone(TrackType::sub, true);
    return track;
}
// The one placeholder made without a title.
const std::shared_ptr<MPVTrack>& MPVTrack::noneSecondSub()
{
    static const auto track = makeNone(TrackType::secondSub, false);
    return track;
}

} // namespace orvane
