#include "app/player/M3UVideoViewController.h"

#include "Castra/Castra.h"
#include "Castra/CastraSend.h"
#include "app/playback/ChannelPlayback.h"
#include "app/stb/STBLinkResolver.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"
#include "app/storage/manager/M3UManager.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/time/Clock.h"

namespace settings = platform::settings;

M3UVideoViewController::M3UVideoViewController(M3U::PlaylistInfo& playlistInfo, QWidget* parent)
    : M3UVideoViewController(playlistInfo, Castra::shared(), parent)
{
}

M3UVideoViewController::M3UVideoViewController(M3U::PlaylistInfo& playlistInfo, Castra& sendToTV, QWidget* parent)
    : orvane::QVPlayerViewController(parent), playlistInfo_(&playlistInfo), sendToTV_(sendToTV)
{
    const settings::AppDefaults<settings::PiPMode> pip{settings::defaults::mpvPiP, settings::keys::mpvPiP};
    isPictureInPictureEnabled = pip.value() == settings::PiPMode::automatically;
}

M3UVideoViewController::~M3UVideoViewController()
{
    channelRequests_.supersede();
    // The engine goes with this controller, and its shutdown comes after: nothing of ours plays.
    if (playingChannel_)
        sendToTV_.playback.reset();
    if (player().npc().delegate() == this)
        player().npc().setDelegate(nullptr);
}

void M3UVideoViewController::viewDidLoad()
{
    orvane::QVPlayerViewController::viewDidLoad();
    player().npc().setDelegate(this);
    observeChannel();
}

void M3UVideoViewController::observeChannel()
{
    if (!playlistInfo_)
        return;
    M3U::PlaylistInfo* info = playlistInfo_;
    auto playCurrent = [this, info] {
        const std::optional<M3U::Channel>& channel = info->observed().channel;
        if (!channel)
            return; // the player goes on with what it plays
        playChannel(this, channelRequests_.begin(this), *channel, info->playlist());
    };
    connect(&info->observed(), &M3U::PlaylistInfoObserved::channelChanged, this, playCurrent);
    playCurrent();
}

QCoro::Task<> M3UVideoViewController::playChannel(QPointer<M3UVideoViewController> self,
                                                  platform::concurrency::LatestRequest::TargetTicket<M3UVideoViewController> ticket,
                                                  M3U::Channel channel, M3U::Playlist playlist)
{
    M3U::Channel playable = channel;
    if (playlist.type == M3U::PlaylistType::stb) {
        std::optional<QString> failure;
        try {
            QCoro::Task<M3U::Channel> resolving = STB::resolveStreamURL(channel, playlist);
            playable = co_await resolving;
        } catch (...) {
            failure = platform::ErrorHandle::describe(std::current_exception());
        }
        if (failure) {
            if (auto* controller = ticket.target())
                controller->showFailure(*failure);
            if (self)
                emit self->channelRequestFinished();
            co_return;
        }
    }
    if (auto* controller = ticket.target())
        controller->load(channel, playable, playlist);
    if (self)
        emit self->channelRequestFinished();
}

void M3UVideoViewController::load(const M3U::Channel& channel, const M3U::Channel& playable, const M3U::Playlist& playlist)
{
    const M3U::ChannelPlayback playback = M3U::channelPlayback(playable, playlist);
    if (playback.items.empty()) {
        showFailure(tr("This channel has no link that can be played."));
        return;
    }
    M3U::play(player(), playback);
    playingChannel_ = channel;
    sendToTV_.playback = castraPlayback(playable, playlist, player().userAgent(), player().referrer());
}

void M3UVideoViewController::showFailure(const QString& reason)
{
    // The next load clears it.
    player().info()->setError(orvane::MPVError::error(reason));
}

void M3UVideoViewController::mpvPlayerDidChangeState(orvane::MPVPlayer&, orvane::PlaybackState state)
{
    switch (state) {
    case orvane::PlaybackState::playing:
        if (playingChannel_ && playlistInfo_)
            playlistInfo_->manager().savePlayHistoryInBackground(*playingChannel_, platform::Clock::current()->now());
        break;
    case orvane::PlaybackState::shutDown:
        sendToTV_.playback.reset();
        break;
    default:
        break;
    }
}

void M3UVideoViewController::playPrevious() { moveToNeighbour(false); }
void M3UVideoViewController::playNext() { moveToNeighbour(true); }
bool M3UVideoViewController::canPlayPrevious() const { return neighbour(false).has_value(); }
bool M3UVideoViewController::canPlayNext() const { return neighbour(true).has_value(); }

// Along the playlist's own order, without wrapping. At either end, or from a channel the list no
// longer holds, there is none: the current channel stays the one that plays.
std::optional<M3U::Channel> M3UVideoViewController::neighbour(bool next) const
{
    if (!playlistInfo_ || !playlistInfo_->channel())
        return std::nullopt;
    const QList<M3U::Channel>& channels = playlistInfo_->channels();
    const auto id = playlistInfo_->channel()->id;
    const auto found = std::find_if(channels.begin(), channels.end(), [&](const M3U::Channel& c) { return c.id == id; });
    if (found == channels.end() || (next ? found + 1 == channels.end() : found == channels.begin()))
        return std::nullopt;
    return next ? *(found + 1) : *(found - 1);
}

void M3UVideoViewController::moveToNeighbour(bool next)
{
    if (auto channel = neighbour(next))
        playlistInfo_->setChannel(*channel);
}
