#pragma once

#include "Orvane/player/MPVPlayerDelegate.h"
#include "Orvane/video/QVPlayerViewController.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include "platform/concurrency/LatestRequest.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class Castra;

namespace M3U {
class PlaylistInfo;
}

// The video of the channel player: plays whichever channel becomes the playlist's current one,
// dates the channel in the play history each time it starts or resumes, clears the send-to-TV
// record when the engine shuts down, and walks the playlist on the media keys' next and previous.
//
// The last choice wins: a channel whose portal link or load a newer choice overtook is dropped. A
// channel that cannot be played (its portal failed, it has no playable link) changes nothing but
// the failure shown in place of the picture until the next load; the old stream plays on.
class M3UVideoViewController : public orvane::QVPlayerViewController, public orvane::MPVPlayerDelegate {
    Q_OBJECT
public:
    // Picture-in-picture follows the user's setting as it is now. The send-to-TV record is the
    // process's one.
    explicit M3UVideoViewController(M3U::PlaylistInfo& playlistInfo, QWidget* parent = nullptr);
    M3UVideoViewController(M3U::PlaylistInfo& playlistInfo, Castra& sendToTV, QWidget* parent = nullptr);
    ~M3UVideoViewController() override;

    // The channel whose load last reached the engine: the one the play dates go to.
    const std::optional<M3U::Channel>& playingChannel() const { return playingChannel_; }

    void mpvPlayerDidChangeState(orvane::MPVPlayer& player, orvane::PlaybackState state) override;
    void playPrevious() override;
    void playNext() override;
    bool canPlayPrevious() const override;
    bool canPlayNext() const override;

signals:
    // A channel's play reached its end: loaded, or dropped with its failure shown, or overtaken.
    void channelRequestFinished();

protected:
    void viewDidLoad() override;
    // Plays each channel that becomes current, the present one first.
    virtual void observeChannel();

private:
    static QCoro::Task<> playChannel(QPointer<M3UVideoViewController> self,
                                     platform::concurrency::LatestRequest::TargetTicket<M3UVideoViewController> ticket,
                                     M3U::Channel channel, M3U::Playlist playlist);
    void load(const M3U::Channel& channel, const M3U::Channel& playable, const M3U::Playlist& playlist);
    void showFailure(const QString& reason);
    std::optional<M3U::Channel> neighbour(bool next) const;
    void moveToNeighbour(bool next);

    QPointer<M3U::PlaylistInfo> playlistInfo_;
    Castra& sendToTV_;
    std::optional<M3U::Channel> playingChannel_;
    platform::concurrency::LatestRequest channelRequests_;
};
