/*
 * Holds the player's current values in two linked objects. PlaybackInfo is the one written to: its
 * setters store the value and signal at once. Thirteen of its values are also passed on to a
 * PlaybackInfoObserved, which changes only when the event loop delivers the queued copy, so the
 * two may differ for a moment. The URL, the network flag, the playlist index, the progress and the
 * cache and buffering values exist only in PlaybackInfo.
 */
#pragma once

#include "Orvane/engine/MPVError.h"
#include "Orvane/model/MPVChapter.h"
#include "Orvane/model/MPVPlaylistItem.h"
#include "Orvane/model/MPVTrack.h"
#include "Orvane/model/PlaybackState.h"
#include "Orvane/model/VideoSize.h"
#include "Orvane/model/VideoTime.h"
#include "Orvane/util/Lock.h"

#include "platform/errors/Logger.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>
#include <vector>

namespace orvane {

using PlaylistItems = std::vector<std::shared_ptr<MPVPlaylistItem>>;
using Chapters = std::vector<MPVChapterRef>;
using Tracks = std::vector<MPVTrackRef>;

// The published copies of thirteen PlaybackInfo values, written only on the GUI thread, after
// the change and in the order of the changes (each copy is queued, also from the GUI thread).
class PlaybackInfoObserved : public QObject {
    Q_OBJECT
public:
    explicit PlaybackInfoObserved(QObject* parent = nullptr);

    // Used by the queued copies to log the values they set.
    const platform::Logger& log() const { return log_; }
    // The fields are public so that the copies can write them; writing one elsewhere sends no
    // signal and does not reach PlaybackInfo.
    std::optional<MPVError> error;
    PlaybackState state = PlaybackState::idle;
    VideoSize videoSize;
    PlaylistItems playlist;
    Chapters chapters;
    int64_t chapter = 0;
    // Not optional, unlike in PlaybackInfo: an unknown position or duration shows up here as a
    // default VideoTime and cannot be told from a real one of that value.
    VideoTime videoPosition;
    VideoTime videoDuration;
    Tracks audioTracks, videoTracks, subTracks;
    std::optional<bool> seekable;
    double playSpeed = 1.0;

signals:
    // Emitted before each copied value is written, whichever field it is; the signal named after
    // the field follows the write.
    void objectWillChange();
    void errorChanged();
    void stateChanged();
    void videoSizeChanged();
    void playlistChanged();
    void chaptersChanged();
    void chapterChanged();
    void videoPositionChanged();
    void videoDurationChanged();
    void audioTracksChanged();
    void videoTracksChanged();
    void subTracksChanged();
    void seekableChanged();
    void playSpeedChanged();

private:
    platform::Logger log_{QStringLiteral("player.info")};
};

// The observable record of what the player is doing, written by the playback controller on the
// GUI thread and read by the player views. Each property signals after it changed.
class PlaybackInfo : public QObject {
    Q_OBJECT
public:
    using Observed = PlaybackInfoObserved;
    explicit PlaybackInfo(QObject* parent = nullptr);

    const std::optional<MPVError>& error() const { return error_; }
    void setError(std::optional<MPVError> value);
    PlaybackState state() const { return state_; }
    void setState(PlaybackState value);
    const std::optional<QUrl>& currentURL() const { return currentURL_; }
    // Also sets isNetworkResource from the URL, so a value given to setIsNetworkResource lasts
    // only until the next call of this.
    void setCurrentURL(std::optional<QUrl> value);
    bool isNetworkResource() const { return isNetworkResource_; }
    void setIsNetworkResource(bool value);
    const VideoSize& videoSize() const { return videoSize_; }
    void setVideoSize(VideoSize value);
    const PlaylistItems& playlist() const { return playlist_; }
    void setPlaylist(PlaylistItems value);
    const Chapters& chapters() const { return chapters_; }
    void setChapters(Chapters value);
    int64_t chapter() const { return chapter_; }
    void setChapter(int64_t value);
    const MPVPlaylistIndex& playlistIndex() const { return playlistIndex_; }
    void setPlaylistIndex(MPVPlaylistIndex value);
    const std::optional<VideoTime>& videoPosition() const { return videoPosition_; }
    // Also updates videoProgress when a nonzero duration is known, so set the duration first if
    // the progress should count from this position.
    void setVideoPosition(std::optional<VideoTime> value);
    const std::optional<VideoTime>& videoDuration() const { return videoDuration_; }
    void setVideoDuration(std::optional<VideoTime> value);
    // Between 0 and 1 when it comes from setVideoPosition.
    double videoProgress() const { return videoProgress_; }
    // Stores the value as given, without clamping it.
    void setVideoProgress(double value);
    bool pausedForCache() const { return pausedForCache_; }
    void setPausedForCache(bool value);
    int64_t cacheUsed() const { return cacheUsed_; }
    void setCacheUsed(int64_t value);
    int64_t cacheSpeed() const { return cacheSpeed_; }
    void setCacheSpeed(int64_t value);
    int64_t cacheTime() const { return cacheTime_; }
    void setCacheTime(int64_t value);
    int64_t bufferingState() const { return bufferingState_; }
    void setBufferingState(int64_t value);
    // For callers to hold around their work on the track lists; the track setters and append
    // functions do not take it themselves.
    Lock& tracksAccessLock() { return tracksAccessLock_; }
    // A reference to the live list: the next set or append replaces its contents, so copy it to
    // keep it or to loop over it while tracks may change.
    const Tracks& audioTracks() const { return audioTracks_; }
    void setAudioTracks(Tracks value);
    // Replaces the list with a longer copy and signals like setAudioTracks.
    void appendAudioTrack(MPVTrackRef track);
    const Tracks& videoTracks() const { return videoTracks_; }
    void setVideoTracks(Tracks value);
    void appendVideoTrack(MPVTrackRef track);
    const Tracks& subTracks() const { return subTracks_; }
    void setSubTracks(Tracks value);
    void appendSubTrack(MPVTrackRef track);
    // Unset means not known, which is apart from false.
    const std::optional<bool>& seekable() const { return seekable_; }
    void setSeekable(std::optional<bool> value);
    double playSpeed() const { return playSpeed_; }
    void setPlaySpeed(double value);

    // Null once the companion has been deleted or after setObserved(nullptr).
    Observed* observed() const { return observed_; }
    // An object that already has a parent keeps that parent.
    void setObserved(Observed* observed); // takes ownership

    // Returns at once; the reset runs later on the GUI thread.
    void reset();

signals:
    // Emitted on each set, even if the value is the same as before, so listeners must bear repeats
    // and should not set the same property again from the slot without a check.
    void errorChanged();
    void stateChanged();
    void currentURLChanged();
    void isNetworkResourceChanged();
    void videoSizeChanged();
    void playlistChanged();
    void chaptersChanged();
    void chapterChanged();
    void playlistIndexChanged();
    void videoPositionChanged();
    void videoDurationChanged();
    void videoProgressChanged();
    void pausedForCacheChanged();
    void cacheUsedChanged();
    void cacheSpeedChanged();
    void cacheTimeChanged();
    void bufferingStateChanged();
    void audioTracksChanged();
    void videoTracksChanged();
    void subTracksChanged();
    void seekableChanged();
    void playSpeedChanged();

private:
    // The body is in the .cpp file, so it can be used only there.
    template <typename Apply>
    void mirror(Apply apply);
    // Run through reset(), which moves it to this object's thread.
    void performReset();

    std::optional<MPVError> error_;
    PlaybackState state_ = PlaybackState::idle;
    std::optional<QUrl> currentURL_;
    bool isNetworkResource_ = false;
    VideoSize videoSize_;
    PlaylistItems playlist_;
    Chapters chapters_;
    int64_t chapter_ = 0;
    MPVPlaylistIndex playlistIndex_;
    // Unset until first written; a reset makes it zero, not unset.
    std::optional<VideoTime> videoPosition_;
    std::optional<VideoTime> videoDuration_;
    double videoProgress_ = 0.0;
    bool pausedForCache_ = false;
    int64_t cacheUsed_ = 0, cacheSpeed_ = 0, cacheTime_ = 0, bufferingState_ = 0;
    Lock tracksAccessLock_;
    Tracks audioTracks_, videoTracks_, subTracks_;
    std::optional<bool> seekable_;
    double playSpeed_ = 1.0;
    // Weak, because the companion can be deleted on its own; its lifetime is ruled by its QObject
    // parent, not by this pointer.
    QPointer<Observed> observed_;
};

} // namespace orvane
