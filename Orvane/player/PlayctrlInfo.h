#pragma once

#include "Orvane/model/MPVTrack.h"

#include "platform/errors/Logger.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <optional>

namespace orvane {

class MPVPlayer;

// The published twin of the player screen's control state, for the controllers that react to
// requests (the engine's view controller, the screens). Every assignment signals, also one that
// repeats the value: a second seek to the same fraction is a second seek.
class PlayctrlInfoObserved : public QObject {
    Q_OBJECT
public:
    explicit PlayctrlInfoObserved(QObject* parent = nullptr) : QObject(parent) {}

    const platform::Logger& log() const;

    bool isLocked() const { return isLocked_; }
    void setIsLocked(bool value);
    bool isLandsacpe() const { return isLandsacpe_; }
    void setIsLandsacpe(bool value);
    bool showOSD() const { return showOSD_; }
    void setShowOSD(bool value);
    bool showPlaylist() const { return showPlaylist_; }
    void setShowPlaylist(bool value);
    bool showPlayback() const { return showPlayback_; }
    void setShowPlayback(bool value);
    bool showPrograme() const { return showPrograme_; }
    void setShowPrograme(bool value);
    bool pause() const { return pause_; }
    void setPause(bool value);
    double videoProgress() const { return videoProgress_; }
    void setVideoProgress(double value);
    QSizeF videoAspect() const { return videoAspect_; }
    void setVideoAspect(QSizeF value);
    MPVTrackRef videoTrack() const { return videoTrack_; }
    void setVideoTrack(MPVTrackRef value);
    MPVTrackRef audioTrack() const { return audioTrack_; }
    void setAudioTrack(MPVTrackRef value);
    MPVTrackRef subTrack() const { return subTrack_; }
    void setSubTrack(MPVTrackRef value);
    MPVTrackRef secondSubTrack() const { return secondSubTrack_; }
    void setSecondSubTrack(MPVTrackRef value);

    // Hands `receive` the current value at once, then every value assigned later:
    //   twin->sink(&PlayctrlInfoObserved::showOSD, &PlayctrlInfoObserved::showOSDChanged, this, f);
    template <typename T, typename Receive>
    QMetaObject::Connection sink(T (PlayctrlInfoObserved::*getter)() const, void (PlayctrlInfoObserved::*signal)(T),
                                 QObject* context, Receive receive)
    {
        receive((this->*getter)());
        return connect(this, signal, context, std::move(receive));
    }

signals:
    void isLockedChanged(bool value);
    void isLandsacpeChanged(bool value);
    void showOSDChanged(bool value);
    void showPlaylistChanged(bool value);
    void showPlaybackChanged(bool value);
    void showProgrameChanged(bool value);
    void pauseChanged(bool value);
    void videoProgressChanged(double value);
    void videoAspectChanged(QSizeF value);
    void videoTrackChanged(orvane::MPVTrackRef value);
    void audioTrackChanged(orvane::MPVTrackRef value);
    void subTrackChanged(orvane::MPVTrackRef value);
    void secondSubTrackChanged(orvane::MPVTrackRef value);

private:
    bool isLocked_ = false;
    bool isLandsacpe_ = false;
    bool showOSD_ = true;
    bool showPlaylist_ = false;
    bool showPlayback_ = false;
    bool showPrograme_ = false;
    bool pause_ = false;
    double videoProgress_ = 0;
    QSizeF videoAspect_{0, 0};
    MPVTrackRef videoTrack_ = MPVTrack::noneVideo();
    MPVTrackRef audioTrack_ = MPVTrack::noneAudio();
    MPVTrackRef subTrack_ = MPVTrack::noneSub();
    MPVTrackRef secondSubTrack_ = MPVTrack::noneSecondSub();
};

// The control state of one player screen: what the user asked the player to do and which parts
// of the on-screen interface are open. Written on the GUI thread; each member signals after every
// assignment. The mirrored members reach the twin one event-loop turn later, one copy per
// assignment, in the order of the assignments.
class PlayctrlInfo : public QObject {
    Q_OBJECT
public:
    using Observed = PlayctrlInfoObserved;
    explicit PlayctrlInfo(QObject* parent = nullptr) : QObject(parent), observed_(new PlayctrlInfoObserved(this)) {}

    // The engine player whose bit rates the texts show; it is not kept alive by this.
    QPointer<MPVPlayer> player;

    bool pause() const { return pause_; }
    void setPause(bool value);
    double videoProgress() const { return videoProgress_; }
    void setVideoProgress(double value);
    QSizeF videoAspect() const { return videoAspect_; }
    void setVideoAspect(QSizeF value);
    MPVTrackRef videoTrack() const { return videoTrack_; }
    void setVideoTrack(MPVTrackRef value);
    MPVTrackRef audioTrack() const { return audioTrack_; }
    void setAudioTrack(MPVTrackRef value);
    MPVTrackRef subTrack() const { return subTrack_; }
    void setSubTrack(MPVTrackRef value);
    MPVTrackRef secondSubTrack() const { return secondSubTrack_; }
    void setSecondSubTrack(MPVTrackRef value);
    bool showPlaylist() const { return showPlaylist_; }
    void setShowPlaylist(bool value);
    bool showPlayback() const { return showPlayback_; }
    void setShowPlayback(bool value);
    bool showPrograme() const { return showPrograme_; }
    void setShowPrograme(bool value);
    bool isLocked() const { return isLocked_; }
    void setIsLocked(bool value);
    bool isLandsacpe() const { return isLandsacpe_; }
    void setIsLandsacpe(bool value);
    bool showOSD() const { return showOSD_; }
    void setShowOSD(bool value);
    // The two slider panels are the on-screen display's own: they are not mirrored.
    bool isVolumeViewActive() const { return isVolumeViewActive_; }
    void setIsVolumeViewActive(bool value);
    bool isBrightnessViewActive() const { return isBrightnessViewActive_; }
    void setIsBrightnessViewActive(bool value);

    // Which side controls the on-screen display shows (landscape only, never over the list).
    bool showVolumeView() const;
    bool showBrightnessView() const;
    // The lock button stays while locked, so the screen can be unlocked.
    bool showScreenLockToggle() const;

    // "2.5 Mbps"; nothing without an engine player. The figures come from the player's own
    // poll, so reading them never waits on the engine.
    std::optional<QString> videoBitrateText() const;
    std::optional<QString> audioBitrateText() const;
    static QString bitrateText(int64_t bitsPerSecond);

    PlayctrlInfoObserved* observed() const { return observed_; }

signals:
    void pauseChanged(bool value);
    void videoProgressChanged(double value);
    void videoAspectChanged(QSizeF value);
    void videoTrackChanged(orvane::MPVTrackRef value);
    void audioTrackChanged(orvane::MPVTrackRef value);
    void subTrackChanged(orvane::MPVTrackRef value);
    void secondSubTrackChanged(orvane::MPVTrackRef value);
    void showPlaylistChanged(bool value);
    void showPlaybackChanged(bool value);
    void showProgrameChanged(bool value);
    void isLockedChanged(bool value);
    void isLandsacpeChanged(bool value);
    void showOSDChanged(bool value);
    void isVolumeViewActiveChanged(bool value);
    void isBrightnessViewActiveChanged(bool value);

private:
    template <typename T>
    void mirror(const char* name, T value, void (PlayctrlInfoObserved::*set)(T));

    bool pause_ = false;
    double videoProgress_ = 0;
    QSizeF videoAspect_{0, 0};
    MPVTrackRef videoTrack_ = MPVTrack::noneVideo();
    MPVTrackRef audioTrack_ = MPVTrack::noneAudio();
    MPVTrackRef subTrack_ = MPVTrack::noneSub();
    MPVTrackRef secondSubTrack_ = MPVTrack::noneSecondSub();
    bool showPlaylist_ = false;
    bool showPlayback_ = false;
    bool showPrograme_ = false;
    bool isLocked_ = false;
    bool isLandsacpe_ = false;
    bool showOSD_ = true;
    bool isVolumeViewActive_ = false;
    bool isBrightnessViewActive_ = false;
    PlayctrlInfoObserved* observed_;
};

} // namespace orvane
