/*
 * Drives one mpv handle through a list of addresses, with all probing steps run as items on
 * queue_. loadFirst loads the front address, mpv's wake-ups lead to drainEvents and handleEvent,
 * and a finished playback restart asks for a screenshot. The screenshot's reply, a failed opening,
 * a stream without video or the time-out ends the probe through advance, which reports, removes
 * the address and loads the next. finished_ and the probe number keep late replies and timers from
 * ending the wrong probe. Queued items hold weak pointers, so waiting work does not keep a task
 * alive.
 */
#include "Orvane/indexing/MPVIndexingTask.h"

#include "Orvane/engine/MPVNames.h"
#include "Orvane/engine/StreamUrlPolicy.h"

#include "platform/crypto/Digest.h"
#include "platform/net/HttpClient.h"

#include <QDir>
#include <QFileInfo>

#include <clocale>

namespace orvane {

QString rawValue(MPVIndexingParamKey key)
{
    switch (key) {
    case MPVIndexingParamKey::videoDimension: return QStringLiteral("videoDimension");
    case MPVIndexingParamKey::millisecondsLoading: return QStringLiteral("millisecondsLoading");
    case MPVIndexingParamKey::fps: return QStringLiteral("fps");
    }
    return {};
}


std::shared_ptr<MPVIndexingTask> MPVIndexingTask::create(QString screenshotDirectory, QSizeF vfScale,
                                                         std::chrono::milliseconds timeout)
{
    // Set-up is queued here and not in the constructor, because a weak pointer to the task exists
    // only once a shared_ptr owns it. Being the first item, it runs before any start or append of
    // the caller. Private can be named only inside the class, which keeps create the one way to
    // build a task.
    auto task = std::make_shared<MPVIndexingTask>(Private{}, std::move(screenshotDirectory), vfScale, timeout);
    task->queue_.async([weak = std::weak_ptr<MPVIndexingTask>(task)] {
        if (auto self = weak.lock())
            self->setUp();
    });
    return task;
}

MPVIndexingTask::MPVIndexingTask(Private, QString screenshotDirectory, QSizeF vfScale, std::chrono::milliseconds timeout)
    : screenshotDirectory_(std::move(screenshotDirectory)), vfScale_(vfScale), timeout_(timeout),
      queue_(QStringLiteral("mpv.video.task"))
{
}

MPVIndexingTask::~MPVIndexingTask() { destroyHandle(); }

const platform::Logger& MPVIndexingTask::log() const
{
    // call_once lets the first use come from any thread and still builds a single logger.
    std::call_once(logOnce_, [this] { log_ = std::make_unique<platform::Logger>(QStringLiteral("mpv.video.task.%1").arg(id())); });
    return *log_;
}

void MPVIndexingTask::setDelegate(std::weak_ptr<MPVIndexingTaskDelegate> delegate)
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

// Returns the options as text, applied before mpv starts. The filter size loses its fraction:
// 320.5 x 180 gives "scale=320:180".
std::map<QString, QString> MPVIndexingTask::initializeOptions(QSizeF vfScale)
{
    return {
        {mpvname::vo, QStringLiteral("null")},
        {mpvname::ao, QStringLiteral("null")},
        {mpvname::aid, mpvname::no},
        {mpvname::sid, mpvname::no},
        {mpvname::cache, mpvname::no},
        // Probing decodes one frame: software decoding avoids a hardware set-up per address.
        {mpvname::hwdec, mpvname::no},
        {mpvname::vf, QStringLiteral("scale=%1:%2").arg(int(vfScale.width())).arg(int(vfScale.height()))},
        {mpvname::screenshotFormat, QStringLiteral("png")},
        {mpvname::screenshotPngCompression, QStringLiteral("7")},
        {mpvname::networkTimeout, QStringLiteral("5")},
        // Addresses come from playlists: no downloader, no scripts, no user configuration.
        {mpvname::ytdl, mpvname::no},
        {mpvname::loadScripts, mpvname::no},
        {mpvname::config, mpvname::no},
    };
}

void MPVIndexingTask::setUp()
{
    // mpv_create returns null unless LC_NUMERIC is "C". The setting holds for the whole process,
    // not just this thread.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* handle = mpv_create();
    if (!handle) {
        platform::Logger(QStringLiteral("mpv.video.task")).fault(QStringLiteral("Failed creating context"));
        return;
    }
    adoptHandle(handle);
    // These must precede mpv_initialize: options such as config and load-scripts are acted on
    // during initialization.
    for (const auto& [name, value] : initializeOptions(vfScale_))
        setOption(name, value);
    withHandle([&](mpv_handle* h) { checkError(mpv_initialize(h)); });
    observe(mpvname::vid, MPV_FORMAT_DOUBLE);
    observe(mpvname::pause, MPV_FORMAT_FLAG);
    observe(mpvname::idleActive, MPV_FORMAT_FLAG);
    observe(mpvname::playlistPos, MPV_FORMAT_INT64);
    withHandle([&](mpv_handle* h) {
        // mpv calls this from its own threads and forbids client API calls inside it, so it only
        // queues a drain. The raw context pointer stays valid because destroyHandle, which the
        // destructor runs, removes the callback first.
        mpv_set_wakeup_callback(
            h,
            [](void* context) {
                auto* task = static_cast<MPVIndexingTask*>(context);
                task->queue_.async([weak = task->weak_from_this()] {
                    if (auto self = weak.lock())
                        self->drainEvents();
                });
            },
            this);
    });
}

void MPVIndexingTask::destroyHandle()
{
    if (mpv_handle* handle = takeHandle()) {
        mpv_set_wakeup_callback(handle, nullptr, nullptr);
        mpv_unobserve_property(handle, 0);
        mpv_terminate_destroy(handle);
    }
}

void MPVIndexingTask::drainEvents()
{
    drainQueuedEvents([this](MPVEvent& event) { handleEvent(event); });
}

QString MPVIndexingTask::screenshotPath(const QUrl& url) const
{
    // The name depends on the address alone, so probing the same address again writes to the same
    // file.
    return QDir(screenshotDirectory_).filePath(platform::crypto::md5(url.toString(QUrl::FullyEncoded)) + QStringLiteral(".png"));
}

void MPVIndexingTask::setState(PlaybackState state)
{
    const PlaybackState previous = state_;
    state_ = state;
    stateSnapshot_ = state;
    log().debug(debugDescription(state));
    // Going idle straight from starting means that loading failed. Idle after playing does not
    // advance: the file merely ended, and its screenshot reply or the time-out still closes the
    // probe.
    if (state == PlaybackState::idle && previous == PlaybackState::starting)
        advance(probe_.latestNumber()); // the address could not be opened
}

void MPVIndexingTask::handleEvent(const MPVEvent& event)
{
    switch (event.id) {
    case MPV_EVENT_COMMAND_REPLY:
        // The reply number carries the probe: probe 3 asks with 1000003, and subtracting the base
        // gives 3 again. Replies below the base are ignored.
        if (event.replyUserdata >= screenshotReplyBase) {
            if (event.error < 0)
                log().debug(QStringLiteral("Cannot take a screenshot, mpv API error: %1, Return value: %2")
                                .arg(QString::fromUtf8(mpv_error_string(event.error)))
                                .arg(event.error));
            const uint64_t generation = event.replyUserdata - screenshotReplyBase;
            // A late reply for an earlier address must not mark the current one as having a
            // picture. A failed screenshot still advances, so the address is reported without one.
            if (probe_.isLatest(generation))
                screenshotTaken_ = event.error >= 0;
            advance(generation);
        }
        break;
    case MPV_EVENT_START_FILE: {
        setState(PlaybackState::starting);
        measure_ = TimeMeasure();
        std::shared_ptr<MPVIndexingTaskDelegate> delegate;
        {
            // The lock covers only the weak-to-strong copy. The delegate is called after it is
            // released, so it may call setDelegate without a deadlock.
            std::lock_guard lock(delegateMutex_);
            delegate = delegate_.lock();
        }
        if (!playlist_.empty() && delegate)
            delegate->taskDidStart(*this, playlist_.front());
        break;
    }
    // mpv numbers tracks from 1, so a vid that is missing or below 1 means no video is selected.
    case MPV_EVENT_FILE_LOADED:
        setState(PlaybackState::playing);
        if (measure_)
            measure_->stop();
        // A stream without video never gives a picture: it is done once it has loaded.
        if (getInt(mpvname::vid).value_or(0) < 1)
            advance(probe_.latestNumber());
        break;
    case MPV_EVENT_IDLE:
        setState(PlaybackState::idle);
        break;
    case MPV_EVENT_VIDEO_RECONFIG:
        log().debug(QStringLiteral("video reconfig"));
        rememberDimension();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        log().debug(QStringLiteral("playback restart"));
        // Set before the request, so that from now on a vid change may ask for the screenshot too.
        restarted_ = true;
        requestScreenshot();
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        if (!event.property)
            break;
        if (event.property->name == QLatin1String(mpvname::vid)) {
            if (state_ == PlaybackState::starting || state_ == PlaybackState::playing || state_ == PlaybackState::paused) {
                vid_ = getInt(mpvname::vid).value_or(0);
                // Before the first frame after the seek there is nothing to take.
                if (vid_ >= 1 && restarted_)
                    requestScreenshot();
            }
        } else if (event.property->name == QLatin1String(mpvname::pause) && event.property->value.flag() == true) {
            setState(PlaybackState::paused);
        }
        break;
    default:
        break;
    }
}

void MPVIndexingTask::requestScreenshot()
{
    if (playlist_.empty() || finished_ || screenshotRequested_)
        return; // one screenshot per address
    vid_ = getInt(mpvname::vid).value_or(0);
    // This return leaves screenshotRequested_ false, so a later vid change can try again.
    if (vid_ < 1) {
        log().debug(QStringLiteral("Ignoring screenshot request: no video stream is being played"));
        return;
    }
    // Set before sending: a playback restart and a vid change can both arrive for one address, and
    // only the first may send the command.
    screenshotRequested_ = true;
    rememberDimension();
    // Asynchronous, so the queue goes on handling events while mpv writes the file; the reply ends
    // the probe.
    commandAsync(mpvname::screenshotToFile, {screenshotPath(playlist_.front()), QString::fromLatin1(mpvname::screenshotVideo)},
                 screenshotReplyBase + probe_.latestNumber());
}

void MPVIndexingTask::loadFirst()
{
    while (!playlist_.empty() && !StreamUrlPolicy::isNetworkStream(playlist_.front())) {
        // Probing opens network streams only; anything else is reported as failed at once.
        const QUrl refused = playlist_.front();
        log().error(QStringLiteral("Refusing to probe %1").arg(platform::net::redactedUrl(refused)));
        // Clears what the previous probe left, so the refused address reports 0 ms and no
        // screenshot.
        measure_.reset();
        screenshotTaken_ = false;
        report(refused);
        playlist_.pop_front();
    }
    // finished_ is still true here, so the next append sees an idle task and loads at once.
    if (playlist_.empty()) {
        command(mpvname::stop);
        return;
    }
    // From here on, timers and replies of earlier probes carry an outdated number and are ignored.
    // The fields are reset before loadfile, whose events will fill them.
    const auto ticket = probe_.begin();
    finished_ = false;
    restarted_ = false;
    screenshotRequested_ = false;
    screenshotTaken_ = false;
    measure_.reset();
    vid_ = 0;
    configuredDimension_ = QSizeF(0, 0);
    std::vector<std::optional<QString>> args{playlist_.front().toString(QUrl::FullyEncoded), QString::fromLatin1(mpvname::replace)};
    // From client API 2.3 on, loadfile takes an index before the options: address, "replace",
    // "-1", "start=62%". Without it the options would be read as the index. The header and the
    // loaded library are both checked, as they can differ.
    if (MPV_CLIENT_API_VERSION >= MPV_MAKE_VERSION(2, 3) && mpv_client_api_version() >= MPV_MAKE_VERSION(2, 3))
        args.push_back(QStringLiteral("-1"));
    // Applies to this file only; a 200 s video starts at 124 s.
    args.push_back(QStringLiteral("start=62%"));
    command(mpvname::loadfile, args);
    // The timer is never cancelled, it just finds nothing to do. If probe 1 ended after 2 s and
    // probe 2 is running when timer 1 fires, ticket 1 is no longer the latest.
    queue_.asyncAfter(timeout_, [weak = weak_from_this(), ticket] {
        if (auto self = weak.lock(); self && !self->finished_ && ticket.isLatest()) {
            self->log().debug(QStringLiteral("Probe timed out"));
            self->advance(ticket.number());
        }
    });
}

void MPVIndexingTask::report(const QUrl& url)
{
    const QString path = screenshotPath(url);
    MPVIndexingResult result;
    result.videoDimension = currentDimension();
    if (result.videoDimension.isEmpty())
        result.videoDimension = configuredDimension_;
    result.millisecondsLoading = measure_ ? measure_->milliseconds : 0;
    // The fraction is cut, not rounded: 29.97 becomes 29.
    result.fps = int64_t(getDouble(mpvname::containerFps).value_or(0));
    // Needs both the successful reply of this probe and the file itself; the file alone could stem
    // from an earlier probe.
    const std::optional<QUrl> screenshot =
        screenshotTaken_ && QFileInfo::exists(path) ? std::optional<QUrl>(QUrl::fromLocalFile(path)) : std::nullopt;
    std::shared_ptr<MPVIndexingTaskDelegate> delegate;
    {
        std::lock_guard lock(delegateMutex_);
        delegate = delegate_.lock();
    }
    if (delegate)
        delegate->taskDidFinish(*this, url, screenshot, result);
}

QSizeF MPVIndexingTask::currentDimension()
{
    // These properties describe the decoded picture, not the output of the scale filter.
    return QSizeF(double(getInt(mpvname::width).value_or(0)), double(getInt(mpvname::height).value_or(0)));
}

void MPVIndexingTask::rememberDimension()
{
    // A size with a zero side is not stored, so 1920 x 1080 survives a later reading of 0 x 0.
    if (const QSizeF dimension = currentDimension(); !dimension.isEmpty())
        configuredDimension_ = dimension;
}

void MPVIndexingTask::advance(uint64_t generation)
{
    // Several events can try to end the same probe, such as the screenshot reply and the time-out;
    // the first gets through and the others return here.
    if (stopped_ || finished_ || !probe_.isLatest(generation) || playlist_.empty())
        return;
    finished_ = true;
    // The front is passed by reference and removed only afterwards. A delegate that calls start or
    // append meanwhile just queues work, so playlist_ does not change under it.
    report(playlist_.front());
    playlist_.pop_front();
    loadFirst();
}

void MPVIndexingTask::start(std::vector<QUrl> urls)
{
    queue_.async([weak = weak_from_this(), urls = std::move(urls)] {
        auto self = weak.lock();
        if (!self || self->stopped_)
            return;
        if (self->hasHandle())
            self->command(mpvname::playlistClear);
        // With finished_ true, a late event cannot advance past an address of the new list before
        // loadFirst begins its probe.
        self->finished_ = true; // whatever was in progress is abandoned, not reported
        self->playlist_.assign(urls.begin(), urls.end());
        if (!self->playlist_.empty())
            self->loadFirst();
    });
}

void MPVIndexingTask::append(std::vector<QUrl> urls)
{
    queue_.async([weak = weak_from_this(), urls = std::move(urls)] {
        auto self = weak.lock();
        if (!self || self->stopped_)
            return;
        // While a is being probed out of a, b, appending c gives a, b, c and loads nothing now. An
        // idle task takes the new list and begins.
        const bool busy = !self->finished_ && !self->playlist_.empty();
        if (!busy) {
            self->playlist_.assign(urls.begin(), urls.end());
            if (!self->playlist_.empty())
                self->loadFirst();
        } else {
            self->playlist_.insert(self->playlist_.end(), urls.begin(), urls.end());
        }
    });
}

void MPVIndexingTask::play()
{
    queue_.async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            // At the end of a file unpausing alone would show nothing more, so go back to the
            // beginning first.
            if (self->getFlag(mpvname::eofReached).value_or(false))
                self->command(mpvname::seek, {QStringLiteral("0.0"), QString::fromLatin1(mpvname::absoluteExact)});
            self->setFlag(mpvname::pause, false);
        }
    });
}

void MPVIndexingTask::pause()
{
    queue_.async([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->setFlag(mpvname::pause, true);
    });
}

void MPVIndexingTask::stop()
{
    // After the work already queued, so no step uses a destroyed handle.
    queue_.async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            // Items still queued behind this one, such as a start, an append or a time-out, then
            // return without reporting.
            self->stopped_ = true;
            self->destroyHandle();
        }
    });
}

} // namespace orvane
