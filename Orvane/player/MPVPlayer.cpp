/*
 * Drives an mpv engine for the player screens and mirrors what it does into PlaybackInfo and the
 * desktop's media controls. Calls from the GUI queue work on the engine through onEngine; answers
 * and events return through EngineEvents::post, which runs them on the GUI thread. playerState_
 * holds what was asked for (playing, paused, stopped), while the state in info_ follows what the
 * engine reports, so the two may differ for a while. play with a list loads it; the argumentless
 * play(), pause() and stop() then act on that list.
 */
#include "Orvane/player/MPVPlayer.h"

#include "Orvane/engine/MPVNames.h"
#include "Orvane/model/EngineLists.h"
#include "Orvane/nowplaying/NowPlayableBehavior.h"
#include "Orvane/nowplaying/ScreenSaverInhibitor.h"
#include "Orvane/player/AdjustHelper.h"
#include "platform/concurrency/HandOver.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace orvane {

namespace {
// The engine's "path" as an address: local paths become file URLs.
std::optional<QUrl> urlFromEnginePath(const QString& path)
{
    // A local path such as /films/a.mkv becomes a file URL. Anything else must already carry a
    // scheme: a bare name such as a.mkv yields nullopt.
    if (path.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(path);
    QUrl url(path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}
} // namespace

// The controller's engine-facing half: runs on the engine queue, reads the engine there and posts
// every effect to the GUI thread in event order. Holds the controller weakly, so events of a
// released controller are dropped.
class MPVPlayer::EngineEvents final : public MPVDelegate {
public:
    explicit EngineEvents(MPVPlayer* player) : player_(player) {}

    void post(std::function<void(MPVPlayer&)> effect)
    {
        // The application object is the receiver, so the effect runs on the GUI thread, and queued
        // calls to one receiver run in the order they were posted. The player is checked only
        // there, just before use, because it may be deleted while the effect waits.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), platform::concurrency::handedOver([p = player_, effect = std::move(effect)] {
                if (p)
                    effect(*p);
            }),
            Qt::QueuedConnection);
    }

    void mpvDidStartFile() override
    {
        withEngine([this](MPV& engine) {
            if (auto path = engine.getString(mpvname::path))
                post([url = urlFromEnginePath(*path)](MPVPlayer& p) { p.info()->setCurrentURL(url); });
            const auto index = engine.getInt(mpvname::playlistPos);
            // playingIndex_ is what resumeSteps reloads after the list has run out, so a missing
            // or negative index leaves the last real one in place. startedSinceLoad_ lets the idle
            // event tell a finished list from one that has yet to start.
            post([index](MPVPlayer& p) {
                if (index && *index >= 0)
                    p.playingIndex_ = int(*index);
                p.startedSinceLoad_ = true;
                p.ended_ = false;
                // A failure of the previous file shows until another file starts.
                if (std::exchange(p.showsEngineFailure_, false))
                    p.info()->setError(std::nullopt);
                p.changeState(PlaybackState::starting);
            });
        });
    }

    void mpvDidLoadFile() override
    {
        // Values are read here on the engine queue and copied into the effects, which run later on
        // the GUI thread. A property the engine can't give yet counts as 0 or false.
        withEngine([this](MPV& engine) {
            const VideoSize size{engine.getInt(mpvname::width).value_or(0), engine.getInt(mpvname::height).value_or(0)};
            const double duration = engine.getDouble(mpvname::duration).value_or(0);
            const double position = engine.getDouble(mpvname::timePos).value_or(0);
            post([=](MPVPlayer& p) {
                p.info()->setVideoSize(size);
                p.info()->setVideoPosition(VideoTime(position));
                p.info()->setVideoDuration(VideoTime(duration));
            });
            const bool seekable = engine.getFlag(mpvname::seekable).value_or(false);
            // Has to be posted before the now-playing update below, which reads seekable to decide
            // whether this is a live stream and which commands to register.
            post([=](MPVPlayer& p) { p.info()->setSeekable(seekable); });
            reloadTrackList(engine);
            auto playlist = engine.playlistItems();
            post([playlist](MPVPlayer& p) { p.info()->setPlaylist(playlist); });
            auto chapters = readChapterList(engine);
            post([chapters](MPVPlayer& p) { p.info()->setChapters(chapters); });
            post([](MPVPlayer& p) { p.startSyncUITimer(100); });
            const auto path = engine.getString(mpvname::path);
            const auto title = engine.getString(mpvname::mediaTitle);
            if (path && title) {
                post([path = *path, title = *title](MPVPlayer& p) {
                    // The title goes out at once without a picture, since the artwork may take a
                    // while. When it arrives the same item is published again with it, unless the
                    // player has been deleted, stopped or replaced as owner of the controls.
                    p.updateNowPlayingItem(path, title, nullptr);
                    p.updateNowPlayingPlaybackInfo();
                    if (auto* source = p.artworkDataSource()) {
                        source->artwork(path, [weak = QPointer<MPVPlayer>(&p), path, title](NowPlayableArtworkRef artwork) {
                            if (weak)
                                weak->updateNowPlayingItem(path, title, std::move(artwork));
                        });
                    }
                });
            }
            post([](MPVPlayer& p) {
                p.setIdleTimerDisabled(true);
                p.changeState(PlaybackState::playing);
            });
        });
    }

    void mpvDidSeek() override
    {
        withEngine([this](MPV& engine) {
            const double position = engine.getDouble(mpvname::timePos).value_or(0);
            // A seek makes the position jump, so the desktop needs a fresh one to count on from.
            post([position](MPVPlayer& p) {
                p.info()->setVideoPosition(VideoTime(position));
                p.updateNowPlayingPlaybackInfo();
            });
        });
    }

    // A file that cannot be opened would otherwise leave a black picture with nothing said.
    void mpvDidEndFile(bool failed) override
    {
        if (!failed)
            return;
        // Only failures matter here. The flag marks the error as the engine's own, so that the
        // next file to start clears this one and leaves errors set from elsewhere alone.
        post([](MPVPlayer& p) {
            p.info()->setError(MPVError::errorOpen());
            p.showsEngineFailure_ = true;
        });
    }

    void mpvDidShutdown() override
    {
        post([](MPVPlayer& p) {
            p.setIdleTimerDisabled(false);
            p.changeState(PlaybackState::shutDown);
        });
    }

    void mpvPropertyDidChange(const QString& name, mpv_format, const MPVValue& value) override
    {
        // A property without a value says nothing about playback; reading it as a default would
        // report playing or a speed of 1.
        if (value.isAbsent())
            return;
        if (name == QLatin1String(mpvname::pause)) {
            const bool paused = value.flag().value_or(false);
            // The display is kept awake only while the picture moves. playerState_ stays as it is,
            // because this is the engine's report and not a request.
            post([paused](MPVPlayer& p) {
                p.setIdleTimerDisabled(!paused);
                p.changeState(paused ? PlaybackState::paused : PlaybackState::playing);
                // The desktop extrapolates the position from the last one published: a pause or a
                // resume gives it the position where the picture really is.
                p.updateNowPlayingPlaybackInfo();
            });
        } else if (name == QLatin1String(mpvname::speed)) {
            const double speed = value.number().value_or(1.0);
            post([speed](MPVPlayer& p) {
                p.info()->setPlaySpeed(speed);
                p.updateNowPlayingPlaybackInfo();
            });
        } else if (name == QLatin1String(mpvname::idleActive) && value.flag() == true) {
            post([](MPVPlayer& p) {
                // Idle before anything of the last load started is the engine's start, not an end.
                p.ended_ = p.startedSinceLoad_;
                p.setIdleTimerDisabled(false);
                p.changeState(PlaybackState::idle);
            });
        }
    }

    // Every reload runs on the one engine queue, so the blocks of two reloads never interleave.
    void reloadTrackList(MPV& engine)
    {
        auto tracks = readTrackList(engine);
        // Emptying and refilling happen in one effect, so no other posted effect can run between
        // them and meet half a list. Tracks of type secondSub are left out.
        post([tracks = std::move(tracks)](MPVPlayer& p) {
            PlaybackInfo* info = p.info();
            info->setAudioTracks({});
            info->setVideoTracks({});
            info->setSubTracks({});
            for (const auto& track : tracks) {
                switch (track->type) {
                case MPVTrack::TrackType::audio: info->appendAudioTrack(track); break;
                case MPVTrack::TrackType::video: info->appendVideoTrack(track); break;
                case MPVTrack::TrackType::sub: info->appendSubTrack(track); break;
                case MPVTrack::TrackType::secondSub: break;
                }
            }
        });
    }

    void setEngine(std::weak_ptr<MPV> engine) { engine_ = std::move(engine); }

private:
    // Locking keeps the engine alive until body returns. Once it is gone the event is dropped
    // without a word.
    template <typename Body>
    void withEngine(Body body)
    {
        if (auto engine = engine_.lock())
            body(*engine);
    }

    QPointer<MPVPlayer> player_;
    // Weak, so that the engine's delegate does not keep the engine itself alive.
    std::weak_ptr<MPV> engine_;
};

// Takes over a given engine or creates one. The events object must know its engine before it
// becomes the delegate, as an event that comes earlier would find none and be lost.
MPVPlayer::MPVPlayer(std::shared_ptr<MPV> engine, QObject* parent)
    : QObject(parent)
    , mpv_(engine ? std::move(engine) : MPV::create())
    , events_(std::make_shared<EngineEvents>(this))
    , info_(new PlaybackInfo(this))
    , nowPlayableBehavior_(std::make_unique<NowPlayableBehavior>())
    , inhibitor_(new ScreenSaverInhibitor(this))
{
    events_->setEngine(mpv_);
    mpv_->setDelegate(events_);
    syncUITimer_.setTimerType(Qt::CoarseTimer);
    connect(&syncUITimer_, &QTimer::timeout, this, &MPVPlayer::syncUITime);
    // The sliders act on whatever plays; an engine that has loaded nothing gets them with its
    // first load.
    const auto adjust = [this] {
        if (!playerItems_.empty())
            applyAdjustments();
    };
    connect(&AdjustHelper::shared(), &AdjustHelper::brightnessChanged, this, adjust);
    connect(&AdjustHelper::shared(), &AdjustHelper::volumeChanged, this, adjust);
}

MPVPlayer::~MPVPlayer()
{
    // However the player goes (also as a child of a screen that never quit it), the media
    // controls must not keep calling it.
    nowPlayableBehavior_->unregisterCommands();
    syncUITimer_.stop();
    // The engine may be shared with others and outlive this player, so it is told to stop
    // reporting here.
    mpv_->setDelegate({});
}

// Adopts an info object that has no parent; one that has a parent stays with its owner.
void MPVPlayer::setInfo(PlaybackInfo* info)
{
    if (info && !info->parent())
        info->setParent(this);
    info_ = info;
}

void MPVPlayer::setNowPlayableBehavior(std::unique_ptr<NowPlayable> behavior) { nowPlayableBehavior_ = std::move(behavior); }

const std::vector<NowPlayableCommand>& MPVPlayer::defaultCommands()
{
    using C = NowPlayableCommand;
    static const std::vector<C> list{C::togglePausePlay, C::play, C::pause, C::stop, C::nextTrack, C::previousTrack,
                                     C::skipBackward, C::skipForward, C::changePlaybackPosition,
                                     C::changePlaybackRate, C::enableLanguageOption, C::disableLanguageOption};
    return list;
}

// The default list without the two skip commands, which leaves ten of twelve. Built once, on first
// use.
const std::vector<NowPlayableCommand>& MPVPlayer::liveCommands()
{
    static const std::vector<NowPlayableCommand> list = [] {
        std::vector<NowPlayableCommand> live;
        for (auto c : defaultCommands())
            if (c != NowPlayableCommand::skipBackward && c != NowPlayableCommand::skipForward)
                live.push_back(c);
        return live;
    }();
    return list;
}

// The work runs later on the engine queue, when the player may be gone. Callers therefore capture
// values, or the events object weakly, and not this.
void MPVPlayer::onEngine(std::function<void(MPV&)> work) { mpv_->async(std::move(work)); }

void MPVPlayer::applyAdjustments()
{
    const AdjustHelper& helper = AdjustHelper::shared();
    // The helper belongs to the GUI thread, so its values are read now and travel with the work.
    onEngine([brightness = helper.engineBrightness(), volume = helper.engineVolume()](MPV& engine) {
        engine.setProperty(QString::fromLatin1(mpvname::brightness), brightness);
        engine.setProperty(QString::fromLatin1(mpvname::volume), volume);
    });
}

// The info is updated first, so the delegate and the slots of stateChanged, told after it, already
// read the new state there. Without an info object nobody is told.
void MPVPlayer::changeState(PlaybackState state)
{
    if (!info_)
        return;
    info_->setState(state);
    nowPlayableBehavior_->publishPlaybackState(state);
    if (delegate_)
        delegate_->mpvPlayerDidChangeState(*this, state);
    emit stateChanged(state);
}

void MPVPlayer::registerRemoteCommands(bool isLiveStream)
{
    // The behaviour stores this handler and the command handler below, so both hold the player
    // weakly; a command for a deleted player answers commandFailed.
    nowPlayableBehavior_->interruptionHandler = [self = QPointer<MPVPlayer>(this)](const NowPlayableInterruption& i) {
        if (self)
            self->handleInterruption(i);
    };
    // Remembered so that refreshRemoteCommands can register the same kind of list again.
    registersLiveCommands_ = isLiveStream;
    // The desktop shows next and previous only where they would move somewhere.
    std::vector<NowPlayableCommand> disabled;
    // A stopped player, or one without a delegate, has both commands disabled. The order of the
    // tests below matters: the delegate is asked only once moves has shown that it exists.
    const bool moves = delegate_ && playerState_ != PlayerState::stopped;
    if (!moves || !delegate_->canPlayNext())
        disabled.push_back(NowPlayableCommand::nextTrack);
    if (!moves || !delegate_->canPlayPrevious())
        disabled.push_back(NowPlayableCommand::previousTrack);
    try {
        nowPlayableBehavior_->registerCommands(isLiveStream ? liveCommands() : defaultCommands(), disabled,
                                               [self = QPointer<MPVPlayer>(this)](NowPlayableCommand c, const NowPlayableCommandEvent& e) {
                                                   return self ? self->handleCommand(c, e) : RemoteCommandHandlerStatus::commandFailed;
                                               });
    } catch (const std::exception&) {
        // Playback goes on without media controls.
    }
}

void MPVPlayer::play(const std::vector<NowPlayableStaticMetadata>& items, int startIndex,
                     const std::vector<MPV::Option>& perFileOptions)
{
    // Stored even when the list is empty, and the commands are registered too; only the loading
    // and the session are skipped then.
    playerItems_ = items;
    perFileOptions_ = perFileOptions;
    registerRemoteCommands(false);
    if (items.empty())
        return;
    info_->reset();
    // Queued ahead of the load, so the first picture and sound already follow the sliders.
    applyAdjustments();
    // Commands are registered above and the session opens just below, because the behaviour
    // publishes a playback state only with both in place.
    loadItems(startIndex);
    try {
        nowPlayableBehavior_->beginSession();
    } catch (const std::exception&) {
    }
    play();
}

// Puts the whole list into the engine and moves to startIndex: with three items and index 2, all
// three are loaded and the third one plays. The flags are reset first, so an idle event before the
// first file starts doesn't count as an end.
void MPVPlayer::loadItems(int startIndex)
{
    playingIndex_ = startIndex;
    startedSinceLoad_ = false;
    ended_ = false;
    std::vector<QUrl> urls;
    for (const auto& item : playerItems_)
        urls.push_back(item.assetURL);
    onEngine([urls, startIndex, perFileOptions = perFileOptions_, events = std::weak_ptr<EngineEvents>(events_)](MPV& engine) {
        engine.load(urls, perFileOptions);
        engine.setProperty(QString::fromLatin1(mpvname::playlistPos), int64_t(startIndex));
        // Read in the same piece of work, after the move, so the list shown matches the one just
        // loaded.
        auto playlist = engine.playlistItems();
        if (auto e = events.lock())
            e->post([playlist](MPVPlayer& p) { p.info()->setPlaylist(playlist); });
    });
}

void MPVPlayer::resumeSteps()
{
    // An engine that played its list to the end has nothing left to resume (its list may even be
    // cleared): the list goes in again at the item that played last, which starts from its start.
    if (ended_ && !playerItems_.empty())
        loadItems(playingIndex_);
    // Queued behind any reload above, so the pause is lifted on the new list. A file held at its
    // last frame has no more to show and goes back to 0 first.
    onEngine([](MPV& engine) {
        if (engine.getFlag(mpvname::eofReached).value_or(false))
            engine.seek(0);
        engine.setFlag(mpvname::pause, false);
    });
}

// Acts by the last request. While playing there is nothing to do unless the list has run out;
// after stop() the session and the commands are brought back before playback resumes.
void MPVPlayer::play()
{
    switch (playerState_) {
    case PlayerState::playing:
        if (ended_) // asked to play, but the engine ran out of things to play
            resumeSteps();
        return;
    case PlayerState::stopped:
        playerState_ = PlayerState::playing;
        // The session that stop() finished begins again, so the desktop sees the status anew.
        try {
            nowPlayableBehavior_->beginSession();
        } catch (const std::exception&) {
        }
        // Comes after playerState_ has changed, because registering disables next and previous for
        // a stopped player.
        refreshRemoteCommands();
        resumeSteps();
        return;
    case PlayerState::paused:
        playerState_ = PlayerState::playing;
        // During an interruption only the wish is recorded; handleInterruption resumes when it
        // ends.
        if (!isInterrupted_)
            resumeSteps();
        return;
    }
}

void MPVPlayer::pause()
{
    if (playerState_ != PlayerState::playing || ended_) // nothing plays that could pause
        return;
    playerState_ = PlayerState::paused;
    if (!isInterrupted_)
        onEngine([](MPV& engine) { engine.setFlag(mpvname::pause, true); });
}

void MPVPlayer::stop()
{
    // Pausing and clearing are one piece of work, so nothing else on the engine queue comes
    // between them.
    onEngine([](MPV& engine) {
        engine.setFlag(mpvname::pause, true);
        engine.command(mpvname::playlistClear);
    });
    // Set before the commands are refreshed, so that next and previous are registered as disabled.
    playerState_ = PlayerState::stopped;
    nowPlayableBehavior_->finishSession();
    refreshRemoteCommands();
}

// Registering makes this player the owner, so one that has lost the controls must not do it: it
// would take them from its successor.
void MPVPlayer::refreshRemoteCommands()
{
    if (nowPlayableBehavior_->ownsCommands())
        registerRemoteCommands(registersLiveCommands_);
}

void MPVPlayer::quit()
{
    // A second call while the engine is still shutting down does nothing.
    if (info_->state() == PlaybackState::shuttingDown)
        return;
    info_->setState(PlaybackState::shuttingDown);
    playerState_ = PlayerState::stopped;
    // Has to come before the commands are released, because the behaviour publishes the final idle
    // state only while it owns them.
    nowPlayableBehavior_->finishSession();
    nowPlayableBehavior_->unregisterCommands();
    syncUITimer_.stop();
    onEngine([](MPV& engine) {
        // Drops the observers registered under id 0, so their property changes no longer arrive
        // while the engine quits.
        engine.withHandle([](mpv_handle* h) { mpv_unobserve_property(h, 0); });
        engine.command(mpvname::quit);
    });
}

// Has no check for a stopped player: the stop command relies on this to rewind after stop(). The
// position command makes that check itself.
void MPVPlayer::seekTo(double seconds)
{
    onEngine([seconds](MPV& engine) { engine.seek(seconds); });
}

// Moves by a signed number of seconds from the current position, so -10 goes ten seconds back;
// ignored when stopped.
void MPVPlayer::seekBy(double seconds)
{
    if (playerState_ == PlayerState::stopped)
        return;
    onEngine([seconds](MPV& engine) {
        engine.command(mpvname::seek, {shortestDecimal(seconds), QString::fromLatin1(mpvname::relativeExact)});
    });
}

void MPVPlayer::setSpeed(double speed)
{
    onEngine([speed](MPV& engine) { engine.setProperty(QString::fromLatin1(mpvname::speed), speed); });
}

void MPVPlayer::select(const MPVTrackRef& track)
{
    if (!track)
        return;
    onEngine([property = QString::fromLatin1(MPVTrack::selectionProperty(track->type)), id = track->id,
              events = std::weak_ptr<EngineEvents>(events_)](MPV& engine) {
        // The tracks are read again only after the property is set, so the lists show the new
        // selection.
        engine.setProperty(property, int64_t(id));
        if (auto e = events.lock())
            e->reloadTrackList(engine);
    });
}

// Translates a desktop command into a player call. An event whose kind doesn't fit its command
// fails; a command that a stopped player ignores still answers success.
RemoteCommandHandlerStatus MPVPlayer::handleCommand(NowPlayableCommand command, const NowPlayableCommandEvent& event)
{
    using C = NowPlayableCommand;
    using K = NowPlayableCommandEvent::Kind;
    switch (command) {
    case C::pause: pause(); break;
    case C::play: play(); break;
    case C::stop: {
        const bool film = info_ && info_->seekable() && !ended_;
        stop();
        // A film goes back to its start, so that play starts it over; a live stream has none.
        if (film) {
            seekTo(0);
            // No position updates come while stopped: the desktop reads the start from now on.
            NowPlayableDynamicMetadata atStart;
            atStart.rate = float(info_->playSpeed());
            atStart.duration = float(info_->videoDuration() ? info_->videoDuration()->seconds : 0);
            nowPlayableBehavior_->publishDynamicMetadata(atStart);
        }
        break;
    }
    case C::togglePausePlay:
        // A list that has ended counts as not playing, so the toggle starts it again; pause()
        // would return without effect.
        if (playerState_ == PlayerState::playing && !ended_)
            pause();
        else
            play();
        break;
    case C::nextTrack:
        if (playerState_ != PlayerState::stopped && delegate_)
            delegate_->playNext();
        break;
    case C::previousTrack:
        if (playerState_ != PlayerState::stopped && delegate_)
            delegate_->playPrevious();
        break;
    case C::changePlaybackRate:
        if (event.kind != K::changePlaybackRate)
            return RemoteCommandHandlerStatus::commandFailed;
        if (playerState_ != PlayerState::stopped)
            setSpeed(event.value);
        break;
    case C::skipBackward:
    case C::skipForward:
        if (event.kind != K::skipInterval)
            return RemoteCommandHandlerStatus::commandFailed;
        // Whole seconds, as the system's skip intervals are.
        seekBy((command == C::skipBackward ? -1.0 : 1.0) * std::round(event.value));
        break;
    case C::changePlaybackPosition:
        if (event.kind != K::changePlaybackPosition)
            return RemoteCommandHandlerStatus::commandFailed;
        if (playerState_ != PlayerState::stopped)
            seekTo(std::round(event.value));
        break;
    default:
        break; // language options: nothing to switch, the published lists are empty
    }
    return RemoteCommandHandlerStatus::success;
}

// While interrupted, pause() and a play() from paused change only playerState_. The end then acts
// on the last wish: a player still meant to play resumes if allowed and otherwise counts as
// paused. A failed interruption stops it.
void MPVPlayer::handleInterruption(const NowPlayableInterruption& interruption)
{
    if (std::holds_alternative<NowPlayableInterruption::Began>(interruption.value)) {
        isInterrupted_ = true;
    } else if (auto* ended = std::get_if<NowPlayableInterruption::Ended>(&interruption.value)) {
        isInterrupted_ = false;
        if (playerState_ == PlayerState::playing) {
            if (ended->shouldResume)
                resumeSteps();
            else
                playerState_ = PlayerState::paused;
        }
    } else if (auto* failed = std::get_if<NowPlayableInterruption::Failed>(&interruption.value)) {
        log_.debug(QStringLiteral("interruption error: %1").arg(failed->error));
        stop();
    }
}

void MPVPlayer::setIdleTimerDisabled(bool disabled)
{
    // With preventsDisplaySleep_ off this releases the inhibition whatever was asked for.
    inhibitor_->setInhibited(preventsDisplaySleep_ ? disabled : false);
}

void MPVPlayer::startSyncUITimer(int intervalMs)
{
    syncUITimer_.start(intervalMs);
}

// Polls the engine on each timer tick, every 100 ms once a file is loaded, for values that the
// screens show. At most one poll is under way, so a slow engine doesn't gather a backlog; the
// posted answer clears the flag.
void MPVPlayer::syncUITime()
{
    if (pollInFlight_ || !info_)
        return; // the engine has not answered the last tick yet
    pollInFlight_ = true;
    struct Sample {
        bool eof = false;
        double position = 0;
        bool network = false;
        bool pausedForCache = false;
        int64_t cacheUsed = 0, cacheSpeed = 0, cacheTime = 0, bufferingState = 0;
        int64_t videoBitrate = 0, audioBitrate = 0;
    };
    // Asked here because info_ belongs to the GUI thread. The answer travels with the sample, so
    // the cache values are applied exactly when they were read.
    const bool network = info_->isNetworkResource();
    onEngine([network, events = std::weak_ptr<EngineEvents>(events_)](MPV& engine) {
        Sample s;
        s.network = network;
        s.eof = engine.getFlag(mpvname::eofReached).value_or(false);
        s.position = engine.getDouble(mpvname::timePos).value_or(0);
        s.videoBitrate = engine.getInt(mpvname::videoBitrate).value_or(0);
        s.audioBitrate = engine.getInt(mpvname::audioBitrate).value_or(0);
        if (network) {
            s.pausedForCache = engine.getFlag(mpvname::pausedForCache).value_or(false);
            if (auto state = engine.getNode(mpvname::demuxerCacheState); state && state->map()) {
                const auto it = state->map()->find(QString::fromLatin1(mpvname::fwBytes));
                if (it != state->map()->end())
                    s.cacheUsed = it->second.integer().value_or(0);
            }
            s.cacheSpeed = engine.getInt(mpvname::cacheSpeed).value_or(0);
            s.cacheTime = engine.getInt(mpvname::demuxerCacheTime).value_or(0);
            s.bufferingState = engine.getInt(mpvname::cacheBufferingState).value_or(0);
        }
        if (auto e = events.lock())
            e->post([s](MPVPlayer& p) {
                p.pollInFlight_ = false;
                p.videoBitrate_ = s.videoBitrate;
                p.audioBitrate_ = s.audioBitrate;
                PlaybackInfo* info = p.info();
                // At the end of the file the position is set to the full duration: with 120.5
                // seconds the slider stands at 120.5, even if the engine reports a little less or
                // no position.
                if (s.eof && info->videoDuration())
                    info->setVideoPosition(VideoTime(info->videoDuration()->seconds));
                else
                    info->setVideoPosition(VideoTime(s.position));
                // Without a network source the cache fields of the sample are just zeros and are
                // not written.
                if (s.network) {
                    info->setPausedForCache(s.pausedForCache);
                    info->setCacheUsed(s.cacheUsed);
                    info->setCacheSpeed(s.cacheSpeed);
                    info->setCacheTime(s.cacheTime);
                    info->setBufferingState(s.bufferingState);
                }
            });
    });
}

// Publishes the list entry that matches the engine's path, and nothing if there is no match. It
// works on a copy, so the live flag, the artwork and the title taken from the engine don't reach
// the stored list.
void MPVPlayer::updateNowPlayingItem(const QString& path, const QString& title, NowPlayableArtworkRef artwork)
{
    // A player whose controls a newer one took over (a late load or artwork) leaves them there.
    if (playerState_ == PlayerState::stopped || !nowPlayableBehavior_->ownsCommands())
        return;
    const auto item = std::find_if(playerItems_.begin(), playerItems_.end(), [&](const NowPlayableStaticMetadata& m) {
        // This engine reports local files by path, whether they went in as a URL or a path.
        return m.assetURL.toString(QUrl::FullyEncoded) == path || (m.assetURL.isLocalFile() && m.assetURL.toLocalFile() == path);
    });
    if (item == playerItems_.end())
        return;
    NowPlayableStaticMetadata copy = *item;
    const bool live = info_->seekable() == false;
    copy.isLiveStream = live;
    if (artwork)
        copy.artwork = std::move(artwork);
    // The engine's title only fills a gap; one given with the item wins.
    if (!copy.title)
        copy.title = title;
    nowPlayableBehavior_->publishStaticMetadata(copy);
    // Whether the stream is live is known only after loading, so the commands are registered again
    // here, without the skip commands if it is.
    registerRemoteCommands(live);
}

// Sends speed, position and duration together, since the desktop works out the current position
// from them. An unknown position or duration goes out as 0, and a stopped player sends nothing,
// which keeps late engine events from replacing what the stop command published.
void MPVPlayer::updateNowPlayingPlaybackInfo()
{
    if (playerState_ == PlayerState::stopped)
        return;
    NowPlayableDynamicMetadata metadata;
    metadata.rate = float(info_->playSpeed());
    metadata.position = float(info_->videoPosition() ? info_->videoPosition()->seconds : 0);
    metadata.duration = float(info_->videoDuration() ? info_->videoDuration()->seconds : 0);
    nowPlayableBehavior_->publishDynamicMetadata(metadata);
}

} // namespace orvane
