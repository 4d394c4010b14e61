/*
 * Connects a screen's requests to one playback controller and its engine. A play request keeps its
 * items, passes their metadata and the current headers to the controller, and the kept items later
 * answer the controller's question for artwork. Both ways to play share one request ticket, so a
 * film whose address arrives late cannot replace a newer request. Headers must be set before play,
 * because the per-file options are read from them at that moment.
 */
#include "Orvane/player/QVPlayer.h"

#include "Orvane/engine/MPVNames.h"

#include "platform/concurrency/HandOver.h"
#include "platform/errors/ErrorHandle.h"


namespace orvane {

QVPlayer::QVPlayer(QObject* parent)
    : QObject(parent), playctrlInfo_(new PlayctrlInfo(this)), npc_(new MPVPlayer({}, this))
{
    // Joined here because the control state is constructed before the player exists.
    playctrlInfo_->player = npc_;
    npc_->setArtworkDataSource(this);
}

QVPlayer::~QVPlayer()
{
    // The player is a child and is deleted by the QObject base, after this class's own members are
    // gone. Clearing the pointer first keeps it from asking a half-destroyed source for artwork.
    npc_->setArtworkDataSource(nullptr);
}

void QVPlayer::setPlayctrlInfo(PlayctrlInfo* info)
{
    // An info without a parent is adopted. One with another parent stays with its owner and must
    // outlive its use here, since a plain pointer is kept.
    if (info && !info->parent())
        info->setParent(this);
    playctrlInfo_ = info;
    if (info)
        info->player = npc_;
}

// A written value goes to the engine; clearing it restores the engine's default rather than
// leaving the previous channel's header in place.
void QVPlayer::applyString(const char* property, const std::optional<QString>& value, const QString& fallback)
{
    const QString text = value.value_or(fallback);
    // Name and text are captured as copies, because the job may run after this call has returned.
    npc_->mpv()->async([name = QString::fromLatin1(property), text](MPV& engine) { engine.setProperty(name, text); });
}

void QVPlayer::setUserAgent(std::optional<QString> userAgent)
{
    // Stored as well as sent: the next load takes its per-file options from the member.
    userAgent_ = std::move(userAgent);
    applyString(mpvname::userAgent, userAgent_, QString::fromLatin1(mpvname::clientApiDefaultUserAgent));
}

void QVPlayer::setReferrer(std::optional<QString> referrer)
{
    referrer_ = std::move(referrer);
    applyString(mpvname::referrer, referrer_, QString());
}

void QVPlayer::setDeinterlace(std::optional<bool> deinterlace)
{
    deinterlace_ = deinterlace;
    // An empty value is remembered but sends nothing. False is sent as "auto", not as "no".
    if (deinterlace)
        npc_->mpv()->async([on = *deinterlace](MPV& engine) {
            engine.setProperty(QString::fromLatin1(mpvname::deinterlace), on ? QStringLiteral("yes") : QStringLiteral("auto"));
        });
}

bool QVPlayer::mute() const
{
    // A flag read answers at once; it does not wait for playback.
    return npc_->mpv()->getFlag(mpvname::mute).value_or(false);
}

void QVPlayer::setMute(bool mute)
{
    // The write is queued, so mute() read right afterwards may still give the old flag.
    npc_->mpv()->async([mute](MPV& engine) { engine.setFlag(mpvname::mute, mute); });
}

std::vector<MPV::Option> QVPlayer::perFileOptions(const std::optional<QString>& userAgent,
                                                  const std::optional<QString>& referrer)
{
    // Both entries are present even when unset, so each load states its headers in full instead of
    // inheriting them.
    return {{mpvname::userAgent, userAgent.value_or(QString::fromLatin1(mpvname::clientApiDefaultUserAgent))},
            {mpvname::referrer, referrer.value_or(QString())}};
}

void QVPlayer::play(std::vector<QVPlayerItemRef> items, int startIndex)
{
    // Comes first, so a film still resolving finds its ticket void when it resumes.
    playRequest_.supersede();
    // The new list must be in place before the load, since artwork() searches it. Entries must not
    // be null, and the metadata keeps their order, so startIndex means the same entry in both
    // lists.
    items_ = std::move(items);
    std::vector<NowPlayableStaticMetadata> metas;
    for (const auto& item : items_)
        metas.push_back(item->meta);
    npc_->play(metas, startIndex, perFileOptions());
}

void QVPlayer::selectItem(int index)
{
    // The position is set and the playlist read back in one engine job, so the snapshot is taken
    // after the move. The info is captured now but tested and written on the application object's
    // thread, as it may be gone by then.
    npc_->mpv()->async([index, info = QPointer<PlaybackInfo>(npc_->info())](MPV& engine) {
        engine.setProperty(QString::fromLatin1(mpvname::playlistPos), int64_t(index));
        auto playlist = engine.playlistItems();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), platform::concurrency::handedOver([info, playlist] {
                if (info)
                    info->setPlaylist(playlist);
            }),
            Qt::QueuedConnection);
    });
}

QCoro::Task<> QVPlayer::play(MOV mov)
{
    // Starting a ticket supersedes any earlier request. The film is taken by value, so it lives in
    // the coroutine across the wait and its title can still be read afterwards.
    const auto ticket = playRequest_.begin(this);
    QCoro::Task<std::optional<QUrl>> resolving = mov.url();
    const std::optional<QUrl> url = co_await resolving;
    // Stands before the alert and the load, so a superseded film causes neither.
    if (!ticket.target())
        co_return; // the screen asked for something else meanwhile
    // The kept items and the current playback stay as they were.
    if (!url) {
        platform::Utility::handle(QStringLiteral("Video url not found"), std::nullopt, platform::ErrorPolicy::alert());
        co_return;
    }
    NowPlayableStaticMetadata meta;
    meta.assetURL = *url;
    meta.mediaType = NowPlayingMediaType::none;
    meta.isLiveStream = true;
    meta.title = mov.title;
    meta.artist = mov.subtitle;
    meta.artwork = QVPlayerItem::placeholderArtwork();
    // The picture's address stays with the item; artwork() fetches it when the player asks.
    items_ = {std::make_shared<QVPlayerItem>(meta, mov.artworkURL)};
    npc_->play({meta}, 0, perFileOptions());
}

NowPlayableArtworkService& QVPlayer::artworkService()
{
    if (!artworkService_)
        artworkService_ = new NowPlayableArtworkService(this);
    return *artworkService_;
}

void QVPlayer::artwork(const QString& path, std::function<void(NowPlayableArtworkRef)> completion)
{
    const auto item = std::find_if(items_.begin(), items_.end(), [&](const QVPlayerItemRef& i) {
        const QUrl& url = i->meta.assetURL;
        return url.toString(QUrl::FullyEncoded) == path || (url.isLocalFile() && url.toLocalFile() == path);
    });
    // The completion is then never called.
    if (item == items_.end() || !(*item)->artworkURL)
        return;
    // Copied, because a new play request may replace the items during the fetch.
    const QUrl wanted = *(*item)->artworkURL;
    artworkService().fetchArtwork(wanted, [wanted, completion](const QUrl& fetched, NowPlayableArtworkRef artwork) {
        if (fetched == wanted)
            completion(std::move(artwork));
    });
}

} // namespace orvane
