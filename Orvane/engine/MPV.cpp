/*
 * Runs one libmpv handle from creation to shutdown and turns its events into delegate calls. The
 * owner calls initialize(), then startUp(), then installWakeupCallback(), as some options count
 * only before mpv_initialize. After that, a wake-up from libmpv queues drainEvents(), which passes
 * events to handleEvent(), and that defers the delegate calls to the same queue. The handle is
 * used through withHandle() until destroyHandle() takes it away.
 */
#include "Orvane/engine/MPV.h"

#include "Orvane/engine/MPVNames.h"
#include "Orvane/engine/QVConfig.h"
#include "Orvane/engine/StreamUrlPolicy.h"
#include "Orvane/model/MPVPlaylistItem.h"

#include "platform/net/HttpClient.h"

#include <QDir>
#include <QFile>

#include <clocale>

namespace orvane {

namespace {
// The major number sits above the low 16 bits, so versions compare as plain integers: 2.1 is
// 131073, above 2.0 at 131072.
constexpr unsigned long apiVersion(unsigned long major, unsigned long minor) { return (major << 16) | minor; }
unsigned long clientApi() { return mpv_client_api_version(); }

// libmpv may call this from any of its threads and forbids client API calls inside it, so it only
// queues the drain.
void mpvWakeup(void* context)
{
    static_cast<MPV*>(context)->async([](MPV& engine) { engine.drainEvents(); });
}
} // namespace

// Shared ownership is required: async() and defer() lock weak_from_this(), which stays empty for
// an object that no shared_ptr owns, and their work would then be dropped without a word.
std::shared_ptr<MPV> MPV::create(MPVSettings settings)
{
    return std::make_shared<MPV>(Private{}, std::move(settings));
}

MPV::MPV(Private, MPVSettings settings)
    : settings_(std::move(settings))
    , queue_(QStringLiteral("mpv.hadl.0"))
    , observeProperties_{{mpvname::sigPeak, MPV_FORMAT_DOUBLE},
                         {mpvname::colormatrix, MPV_FORMAT_STRING},
                         {mpvname::pausedForCache, MPV_FORMAT_FLAG},
                         {mpvname::idleActive, MPV_FORMAT_FLAG},
                         {mpvname::pause, MPV_FORMAT_FLAG},
                         {mpvname::speed, MPV_FORMAT_DOUBLE}}
{
}

MPV::~MPV()
{
    destroyHandle();
}

// Both the shutdown event and the destructor come here. When takeHandle() gives null there is
// nothing left to end.
void MPV::destroyHandle()
{
    if (mpv_handle* handle = takeHandle()) {
        // After this returns libmpv makes no further wake-up call into this object.
        mpv_set_wakeup_callback(handle, nullptr, nullptr);
        mpv_terminate_destroy(handle);
    }
}

QString MPV::loggerName() const { return QStringLiteral("mpv.hadl.%1").arg(id()); }

const platform::Logger& MPV::log() const
{
    // The logger keeps the name that id() gave at the first call, so that call must come after
    // adoptHandle().
    std::call_once(logOnce_, [this] { log_ = std::make_unique<platform::Logger>(loggerName()); });
    return *log_;
}

bool MPV::initialize()
{
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* handle = mpv_create();
    if (!handle) {
        // A separate logger, since log() would fix its name before there is a handle.
        platform::Logger(QStringLiteral("mpv.hadl")).fault(QStringLiteral("Failed creating context"));
        return false;
    }
    adoptHandle(handle);
    queue_.setLabel(loggerName());
    log().debug(QStringLiteral("Initializing: create context %1").arg(id()));
    // Asks libmpv to send no log messages as events.
    withHandle([&](mpv_handle* h) { checkError(mpv_request_log_messages(h, "no")); });

    if (settings_.writeEngineLog) {
        if (auto logs = QVConfig::logsDirectory()) {
            const QString file = QDir(*logs).filePath(QStringLiteral("mpv-log.txt"));
            // Created private before the engine opens it: the log names stream addresses.
            QFile f(file);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            setOption(mpvname::logFile, file);
        }
    }
    // mappedOptionName() returns none just for the two subtitle options, so the result here and
    // for the watch-later directory has a value.
    if (auto dir = QVConfig::screenshotsDirectory())
        setOption(*mappedOptionName(mpvname::screenshotDir), *dir);
    if (auto dir = QVConfig::watchLaterDirectory())
        setOption(*mappedOptionName(mpvname::watchLaterDir), *dir);
    if (settings_.reconnect)
        setOption(mpvname::streamLavfO, mpvname::reconnectStreamed);
    if (settings_.subFont)
        setOption(mpvname::subFont, *settings_.subFont);
    if (settings_.alang)
        setOption(mpvname::alang, *settings_.alang);
    if (settings_.slang)
        setOption(mpvname::slang, *settings_.slang);
    // Addresses come from playlists: an address that fails to open must never make libmpv run
    // an external downloader (its hook starts yt-dlp with the address wherever one is installed).
    setOption(mpvname::ytdl, mpvname::no);
    return true;
}

// With client API 2.0 the two directory options get their older names; from 2.1 on they pass
// unchanged. Below 2.2 the two subtitle options give none, which startUp() takes as a sign to skip
// them.
std::optional<QString> MPV::mappedOptionName(const QString& name)
{
    if (clientApi() < apiVersion(2, 1)) {
        if (name == QLatin1String(mpvname::screenshotDir))
            return QString::fromLatin1(mpvname::screenshotDirectory);
        if (name == QLatin1String(mpvname::watchLaterDir))
            return QString::fromLatin1(mpvname::watchLaterDirectory);
    }
    if (clientApi() < apiVersion(2, 2)
        && (name == QLatin1String(mpvname::subsMatchOsLanguage) || name == QLatin1String(mpvname::subsFallback)))
        return std::nullopt;
    return name;
}

std::optional<QString> MPV::mappedOptionValue(const QString& name, const QString& value)
{
    // The phone's decoder choice ("auto" there means its hardware decoder); here the safe list.
    if (name == QLatin1String(mpvname::hwdec) && (value == QLatin1String("auto") || value == QLatin1String("videotoolbox")))
        return QStringLiteral("auto-safe");
    return value;
}

bool MPV::hasLoadfileIndexArgument() { return clientApi() >= apiVersion(2, 3); }

// These values still pass through the mapping in startUp(), so the "auto" given for hwdec reaches
// libmpv as "auto-safe".
std::vector<MPV::Option> MPV::playbackOptions(const QString& vo)
{
    return {{mpvname::subsMatchOsLanguage, mpvname::yes},
            {mpvname::subsFallback, mpvname::yes},
            {mpvname::hwdec, QStringLiteral("auto")},
            {mpvname::vo, vo},
            {mpvname::hwdecImageFormat, QStringLiteral("nv12")},
            {mpvname::hwdecCodecs, QStringLiteral("all")},
            {mpvname::ditherDepth, QStringLiteral("auto")},
            {mpvname::gpuHwdecInterop, QStringLiteral("auto")},
            // Without a working sound output (no sound server, a headless session) the picture
            // still plays, and the file ends as played rather than failed.
            {mpvname::audioFallbackToNull, mpvname::yes}};
}

void MPV::startUp(const std::vector<Option>& fixedOptions)
{
    for (const auto& [name, value] : fixedOptions) {
        const auto mapped = mappedOptionName(name);
        if (!mapped) {
            log().debug(QStringLiteral("Option not supported by this engine: %1").arg(name));
            continue;
        }
        setOption(*mapped, *mappedOptionValue(name, value));
    }
    // Comes after the whole option loop, because libmpv reads some options only while it
    // initializes.
    withHandle([&](mpv_handle* h) { checkError(mpv_initialize(h)); });
    for (const auto& [name, format] : observeProperties_)
        observe(name, format);
}

void MPV::installWakeupCallback()
{
    // libmpv holds a bare pointer to this object, which is why destroyHandle() removes the
    // callback before it ends the handle.
    withHandle([&](mpv_handle* h) { mpv_set_wakeup_callback(h, mpvWakeup, this); });
}

void MPV::setDelegate(std::weak_ptr<MPVDelegate> delegate)
{
    // A weak_ptr may not be replaced in one thread while another locks it, so both accessors take
    // this mutex.
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<MPVDelegate> MPV::delegate() const
{
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void MPV::async(std::function<void(MPV&)> work)
{
    queue_.async([weak = weak_from_this(), work = std::move(work)] {
        // The strong reference lasts until the work returns. If the owner lets go meanwhile, this
        // is the last one and the destructor runs on the queue's thread.
        if (auto self = weak.lock())
            work(*self);
    });
}

// The delegate is looked up when the call runs, not when it is deferred, so a delegate set in
// between gets the waiting calls. On the serial queue such a call starts only after the drain that
// deferred it has returned.
void MPV::defer(std::function<void(MPVDelegate&)> call)
{
    queue_.async([weak = weak_from_this(), call = std::move(call)] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate())
            call(*delegate);
    });
}

void MPV::drainEvents()
{
    drainQueuedEvents([this](MPVEvent& event) { handleEvent(event); });
}

// Picks the delegate call for one event. A property change without a payload is ignored, one whose
// value could not be converted is logged as an error, and event kinds without a case are only
// logged.
void MPV::handleEvent(const MPVEvent& event)
{
    if (event.id == MPV_EVENT_PROPERTY_CHANGE) {
        if (!event.property)
            return;
        log().debug(QStringLiteral("Emit event: %1 (%2)").arg(event.name(), event.property->name));
        if (event.propertyUnconvertible) {
            log().error(QStringLiteral("Unsupported node format %1").arg(int(event.property->format)));
            return;
        }
        // The property is copied into the call, because the event may be gone by the time the
        // queue gets to it.
        defer([p = *event.property](MPVDelegate& d) { d.mpvPropertyDidChange(p.name, p.format, p.value); });
        return;
    }
    log().debug(QStringLiteral("Emit event: %1").arg(event.name()));
    switch (event.id) {
    case MPV_EVENT_SHUTDOWN:
        // The handle is ended before the delegate call is queued, so the delegate hears of the
        // shutdown only when no handle is left.
        destroyHandle();
        defer([](MPVDelegate& d) { d.mpvDidShutdown(); });
        break;
    case MPV_EVENT_START_FILE: defer([](MPVDelegate& d) { d.mpvDidStartFile(); }); break;
    case MPV_EVENT_END_FILE: defer([failed = event.endFileFailed](MPVDelegate& d) { d.mpvDidEndFile(failed); }); break;
    case MPV_EVENT_FILE_LOADED: defer([](MPVDelegate& d) { d.mpvDidLoadFile(); }); break;
    case MPV_EVENT_SEEK: defer([](MPVDelegate& d) { d.mpvDidSeek(); }); break;
    default: break;
    }
}

void MPV::setProperty(const QString& name, int64_t value)
{
    log().debug(QStringLiteral("Set property: %1=%2").arg(name).arg(value));
    withHandle([&](mpv_handle* h) { mpv_set_property(h, name.toUtf8().constData(), MPV_FORMAT_INT64, &value); });
}

void MPV::setProperty(const QString& name, double value)
{
    // The six decimals are for the log line alone; libmpv gets the unrounded double.
    log().debug(QStringLiteral("Set property: %1=%2").arg(name).arg(value, 0, 'f', 6));
    withHandle([&](mpv_handle* h) { mpv_set_property(h, name.toUtf8().constData(), MPV_FORMAT_DOUBLE, &value); });
}

void MPV::setProperty(const QString& name, const QString& value)
{
    log().debug(QStringLiteral("Set property: %1=%2").arg(name, value));
    setPropertyString(name, value);
}

// Writes each option as name=%length%value, where the length counts UTF-8 bytes, not characters:
// the value "é,a" becomes %4%é,a. An empty value is written as the name and "=" alone. The value
// is filled in last, so percent signs in it are not taken for placeholders.
QString MPV::encodePerFileOptions(const std::vector<Option>& options)
{
    QStringList parts;
    for (const auto& [name, value] : options) {
        if (value.isEmpty())
            parts << name + QLatin1Char('=');
        else
            parts << QStringLiteral("%1=%%2%%3").arg(name).arg(value.toUtf8().size()).arg(value);
    }
    return parts.join(QLatin1Char(','));
}

int MPV::load(const std::vector<QUrl>& urls, const std::vector<Option>& perFileOptions)
{
    int sent = 0;
    const QString options = encodePerFileOptions(perFileOptions);
    for (const QUrl& url : urls) {
        // A refused address does not raise the count, so the first accepted one does the
        // replacing: of three with the first refused, the second replaces, the third is appended
        // and the result is 2. If all are refused, no command is sent and the engine's playlist
        // stays as it was.
        if (!StreamUrlPolicy::isPlayable(url)) {
            log().error(QStringLiteral("Refusing to play %1: unsupported address").arg(platform::net::redactedUrl(url)));
            continue;
        }
        std::vector<std::optional<QString>> args;
        if (sent == 0) {
            args = {url.toString(QUrl::FullyEncoded), QString::fromLatin1(mpvname::replace)};
            if (hasLoadfileIndexArgument())
                args.push_back(QStringLiteral("-1"));
        } else {
            args = {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded),
                    QString::fromLatin1(mpvname::append)};
            // From client API 2.3 loadfile takes an index before the options, so -1 fills that
            // place. Without it the options text would be read as the index; older versions get
            // the options right after the mode.
            if (hasLoadfileIndexArgument() && !options.isEmpty())
                args.push_back(QStringLiteral("-1"));
        }
        if (!options.isEmpty())
            args.push_back(options);
        command(mpvname::loadfile, args);
        // Counts commands issued, not files that opened; failures to open show up later as events.
        ++sent;
    }
    return sent;
}

void MPV::seek(double seconds)
{
    command(mpvname::seek, {shortestDecimal(seconds), QString::fromLatin1(mpvname::absoluteExact)});
}

// The qualified name is needed: inside the class a plain call would find this member, which takes
// no argument, and would not compile.
std::vector<std::shared_ptr<MPVPlaylistItem>> MPV::playlistItems() const { return orvane::playlistItems(*this); }

} // namespace orvane
