/*
 * Stores the player's state and announces each change twice: at once through the signals of
 * PlaybackInfo, and later through a companion object that gets a queued copy of selected values. A
 * setter writes its field first, then queues the copy, then emits its own signal, so a slot called
 * directly on the GUI thread sees the new value here but still the old one in the companion.
 * Resetting goes through the same setters, so listeners of both objects hear of it.
 */
#include "Orvane/model/PlaybackInfo.h"

#include "platform/concurrency/HandOver.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace orvane {

PlaybackInfoObserved::PlaybackInfoObserved(QObject* parent) : QObject(parent) {}

PlaybackInfo::PlaybackInfo(QObject* parent) : QObject(parent), observed_(new Observed(this)) {}

// Adopts a companion only if it has no parent; one that has a parent stays with it. The previous
// companion is not deleted here. Current values are not copied over: the new companion gets each
// value with its next write. Passing null switches the copying off.
void PlaybackInfo::setObserved(Observed* observed)
{
    if (observed && !observed->parent())
        observed->setParent(this);
    observed_ = observed;
}

// Queues a copy into the companion, also from the GUI thread, so subscribers see the change
// after the write and in write order.
template <typename Apply>
void PlaybackInfo::mirror(Apply apply)
{
    // The companion is held by a weak pointer that turns null when the object is deleted, so later
    // writes simply skip the copy.
    if (!observed_)
        return;
    // The companion is captured now, so a copy already queued still goes to the old one if
    // setObserved is called before it runs.
    QMetaObject::invokeMethod(
        observed_.data(), platform::concurrency::handedOver([o = observed_, apply = std::move(apply)] {
            // The companion may be gone by the time the queued call runs.
            if (!o)
                return;
            // Sent before the field is written, so a listener can still read the old value; the
            // field's own signal follows after the write.
            emit o->objectWillChange();
            apply(*o);
        }),
        Qt::QueuedConnection);
}

namespace {
// Declared without a body on purpose of the types below: only a specialised type can be logged,
// and another one fails at link time.
template <typename T>
QString describe(const T& value);
template <> QString describe(const std::optional<MPVError>& e) { return e ? e->errorDescription() : QStringLiteral("nil"); }
template <> QString describe(const PlaybackState& s) { return debugDescription(s); }
template <> QString describe(const VideoSize& s) { return QStringLiteral("%1x%2").arg(s.width).arg(s.height); }
template <> QString describe(const VideoTime& t) { return QString::number(t.seconds); }
template <> QString describe(const std::optional<bool>& b) { return b ? (*b ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("nil"); }
template <> QString describe(const double& d) { return QString::number(d); }

// The key path appears with one leading backslash, as in "Set \PlaybackInfo.state: paused". Called
// from the queued copy, so the line is written when the companion changes, not when the setter
// runs.
void logSet(const PlaybackInfoObserved& o, const char* keyPath, const QString& value)
{
    o.log().debug(QStringLiteral("Set %1: %2").arg(QLatin1String(keyPath), value));
}
} // namespace

// Captures the field's value at the moment of the call, so it must stand after the assignment in a
// setter. Two quick writes therefore deliver two separate copies, not the last value twice. The
// field name also forms the signal name, so state needs state_, a state member in the companion
// and stateChanged there.
#define MIRELO_MIRROR(field, logged)                                                                  \
    mirror([v = field##_](PlaybackInfoObserved& o) {                                                  \
        o.field = v;                                                                                  \
        if (logged)                                                                                   \
            logSet(o, "\\PlaybackInfo." #field, describe(v));                                         \
        emit o.field##Changed();                                                                      \
    })
// Separate from the macro above because describe has no specialisation for the lists and the
// chapter number; a false flag would still instantiate the call.
#define MIRELO_MIRROR_UNLOGGED(field)                                                                 \
    mirror([v = field##_](PlaybackInfoObserved& o) {                                                  \
        o.field = v;                                                                                  \
        emit o.field##Changed();                                                                      \
    })

void PlaybackInfo::setError(std::optional<MPVError> value)
{
    error_ = std::move(value);
    MIRELO_MIRROR(error, true);
    emit errorChanged();
}

void PlaybackInfo::setState(PlaybackState value)
{
    state_ = value;
    MIRELO_MIRROR(state, true);
    emit stateChanged();
}

void PlaybackInfo::setCurrentURL(std::optional<QUrl> value)
{
    currentURL_ = std::move(value);
    // A URL counts as a network resource only if it has a scheme and is not a local file, so a
    // bare path without a scheme gives false, as does no URL. The signal for this flag is emitted
    // before the one for the URL.
    setIsNetworkResource(currentURL_ && !currentURL_->isLocalFile() && !currentURL_->scheme().isEmpty());
    emit currentURLChanged();
}

void PlaybackInfo::setIsNetworkResource(bool value)
{
    isNetworkResource_ = value;
    emit isNetworkResourceChanged();
}

void PlaybackInfo::setVideoSize(VideoSize value)
{
    videoSize_ = value;
    MIRELO_MIRROR(videoSize, true);
    emit videoSizeChanged();
}

void PlaybackInfo::setPlaylist(PlaylistItems value)
{
    playlist_ = std::move(value);
    MIRELO_MIRROR_UNLOGGED(playlist);
    emit playlistChanged();
}

void PlaybackInfo::setChapters(Chapters value)
{
    chapters_ = std::move(value);
    MIRELO_MIRROR_UNLOGGED(chapters);
    emit chaptersChanged();
}

void PlaybackInfo::setChapter(int64_t value)
{
    chapter_ = value;
    MIRELO_MIRROR_UNLOGGED(chapter);
    emit chapterChanged();
}

void PlaybackInfo::setPlaylistIndex(MPVPlaylistIndex value)
{
    playlistIndex_ = std::move(value);
    emit playlistIndexChanged();
}

void PlaybackInfo::setVideoPosition(std::optional<VideoTime> value)
{
    videoPosition_ = value;
    // The companion's position is not optional, so a missing one arrives there as a default
    // VideoTime.
    mirror([v = value.value_or(VideoTime())](PlaybackInfoObserved& o) {
        o.videoPosition = v;
        emit o.videoPositionChanged();
    });
    // Progress is updated only with a known, nonzero duration, which also avoids dividing by zero;
    // otherwise it keeps its last value. Position 30 of 120 gives 0.25, and 130 of 120 is clamped
    // to 1.
    if (videoPosition_ && videoDuration_ && !(*videoDuration_ == VideoTime(0))) {
        double progress = videoPosition_->seconds / videoDuration_->seconds;
        // Must come before the clamp, which would let NaN through because every comparison with it
        // is false.
        if (std::isnan(progress))
            progress = 0;
        setVideoProgress(std::clamp(progress, 0.0, 1.0));
    }
    emit videoPositionChanged();
}

// Does not touch the progress; that is worked out again at the next setVideoPosition.
void PlaybackInfo::setVideoDuration(std::optional<VideoTime> value)
{
    videoDuration_ = value;
    mirror([v = value.value_or(VideoTime())](PlaybackInfoObserved& o) {
        o.videoDuration = v;
        logSet(o, "\\PlaybackInfo.videoDuration", describe(v));
        emit o.videoDurationChanged();
    });
    emit videoDurationChanged();
}

void PlaybackInfo::setVideoProgress(double value)
{
    videoProgress_ = value;
    emit videoProgressChanged();
}

void PlaybackInfo::setPausedForCache(bool value)
{
    pausedForCache_ = value;
    emit pausedForCacheChanged();
}

void PlaybackInfo::setCacheUsed(int64_t value)
{
    cacheUsed_ = value;
    emit cacheUsedChanged();
}

void PlaybackInfo::setCacheSpeed(int64_t value)
{
    cacheSpeed_ = value;
    emit cacheSpeedChanged();
}

void PlaybackInfo::setCacheTime(int64_t value)
{
    cacheTime_ = value;
    emit cacheTimeChanged();
}

void PlaybackInfo::setBufferingState(int64_t value)
{
    bufferingState_ = value;
    emit bufferingStateChanged();
}

void PlaybackInfo::setAudioTracks(Tracks value)
{
    audioTracks_ = std::move(value);
    MIRELO_MIRROR_UNLOGGED(audioTracks);
    emit audioTracksChanged();
}

// Works on a copy and goes through the setter, so that the companion and the listeners hear of the
// added track. Each call copies the whole list, so use setAudioTracks to fill in many at once.
void PlaybackInfo::appendAudioTrack(MPVTrackRef track)
{
    Tracks copy = audioTracks_;
    copy.push_back(std::move(track));
    setAudioTracks(std::move(copy));
}

void PlaybackInfo::setVideoTracks(Tracks value)
{
    videoTracks_ = std::move(value);
    MIRELO_MIRROR_UNLOGGED(videoTracks);
    emit videoTracksChanged();
}

void PlaybackInfo::appendVideoTrack(MPVTrackRef track)
{
    Tracks copy = videoTracks_;
    copy.push_back(std::move(track));
    setVideoTracks(std::move(copy));
}

void PlaybackInfo::setSubTracks(Tracks value)
{
    subTracks_ = std::move(value);
    MIRELO_MIRROR_UNLOGGED(subTracks);
    emit subTracksChanged();
}

void PlaybackInfo::appendSubTrack(MPVTrackRef track)
{
    Tracks copy = subTracks_;
    copy.push_back(std::move(track));
    setSubTracks(std::move(copy));
}

void PlaybackInfo::setSeekable(std::optional<bool> value)
{
    seekable_ = value;
    MIRELO_MIRROR(seekable, true);
    emit seekableChanged();
}

void PlaybackInfo::setPlaySpeed(double value)
{
    playSpeed_ = value;
    MIRELO_MIRROR(playSpeed, true);
    emit playSpeedChanged();
}

// Queued on this object, so the reset runs in its thread, after calls already queued to it, and is
// dropped if the object is destroyed first.
void PlaybackInfo::reset()
{
    QMetaObject::invokeMethod(this, [this] { performReset(); }, Qt::QueuedConnection);
}

// Returns the values to their start, each with its signal. The companion follows later still,
// since its copies are queued from here.
void PlaybackInfo::performReset()
{
    setError(std::nullopt);
    setState(PlaybackState::idle);
    setCurrentURL(std::nullopt);
    setVideoSize({});
    setPlaylist({});
    setChapters({});
    setChapter(0);
    // Position goes before duration: 0 over the old nonzero duration brings the progress back to
    // 0. With the duration cleared first, the progress would be skipped and keep its old value.
    setVideoPosition(VideoTime(0));
    setVideoDuration(VideoTime(0));
    setPlaylistIndex({});
    setPausedForCache(false);
    setCacheUsed(0);
    setCacheSpeed(0);
    setCacheTime(0);
    setBufferingState(0);
    setAudioTracks({});
    setVideoTracks({});
    setSubTracks({});
    setSeekable(std::nullopt);
    setPlaySpeed(1.0);
}

} // namespace orvane
