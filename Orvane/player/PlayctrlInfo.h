#pragma once

#include "Orvane/model/MPVTrack.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

namespace orvane {

class MPVPlayer;

// The published twin of the player screen's control state: what the on-screen controls ask for.
// A write signals only when the value changes.
class PlayctrlInfoObserved : public QObject {
    Q_OBJECT
public:
    explicit PlayctrlInfoObserved(QObject* parent = nullptr) : QObject(parent) {}

    bool pause() const { return pause_; }
    void setPause(bool value);
    double videoProgress() const { return videoProgress_; }
    void setVideoProgress(double value);
    QSizeF videoAspect() const { return videoAspect_; }
    void setVideoAspect(QSizeF value);
    MPVTrackRef audioTrack() const { return audioTrack_; }
    void setAudioTrack(MPVTrackRef value);
    MPVTrackRef subTrack() const { return subTrack_; }
    void setSubTrack(MPVTrackRef value);

    bool showOSD = true;
    bool isLocked = false;
    bool isLandsacpe = false;
    bool showPlaylist = false;
    bool showPlayback = false;
    bool showPrograme = false;

signals:
    void pauseChanged(bool pause);
    void videoProgressChanged(double progress);
    void videoAspectChanged(QSizeF aspect);
    void audioTrackChanged(orvane::MPVTrackRef track);
    void subTrackChanged(orvane::MPVTrackRef track);

private:
    bool pause_ = false;
    double videoProgress_ = 0;
    QSizeF videoAspect_{0, 0};
    MPVTrackRef audioTrack_ = MPVTrack::noneAudio();
    MPVTrackRef subTrack_ = MPVTrack::noneSub();
};

// The player screen's control state, as far as the engine's objects use it; the player screens
// extend it with their own flags.
class PlayctrlInfo : public QObject {
    Q_OBJECT
public:
    explicit PlayctrlInfo(QObject* parent = nullptr) : QObject(parent), observed_(new PlayctrlInfoObserved(this)) {}

    QPointer<MPVPlayer> player;
    QSizeF videoAspect{0, 0};
    MPVTrackRef videoTrack = MPVTrack::noneVideo();
    MPVTrackRef audioTrack = MPVTrack::noneAudio();
    MPVTrackRef subTrack = MPVTrack::noneSub();
    MPVTrackRef secondSubTrack = MPVTrack::noneSecondSub();

    PlayctrlInfoObserved* observed() const { return observed_; }

private:
    PlayctrlInfoObserved* observed_;
};

} // namespace orvane
