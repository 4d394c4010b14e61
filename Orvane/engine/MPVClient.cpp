/*
 * Runs libmpv calls on one guarded handle and turns their outcomes into optionals and log lines.
 * adoptHandle and takeHandle change the handle under the exclusive lock; reads, writes and
 * commands hold the lock shared, mostly through withHandle. Text goes to libmpv as UTF-8, and
 * results are copied into owned values before the lock is released. Events take their own path:
 * drainQueuedEvents decodes each one under the lock and passes it on after unlocking.
 */
#include "Orvane/engine/MPVClient.h"

#include "platform/net/HttpClient.h"

#include <QUrl>

#include <functional>
#include <mutex>

namespace orvane {

namespace {
// Copies for the C argument vector, released when the vector goes.
struct ArgumentVector {
    std::vector<QByteArray> storage;
    std::vector<const char*> pointers;

    ArgumentVector(const QString& name, const std::vector<std::optional<QString>>& args)
    {
        // One slot for the name and one per argument, so storage does not reallocate while
        // pointers into its elements are being collected.
        storage.reserve(args.size() + 1);
        storage.push_back(name.toUtf8());
        pointers.push_back(storage.back().constData());
        for (const auto& arg : args) {
            if (!arg) {
                // An absent argument takes a pointer slot but no storage. Name "seek" with
                // arguments "5", absent, "x" gives the pointers seek, 5, null, x, null, and libmpv
                // stops at the first null.
                pointers.push_back(nullptr);
                continue;
            }
            storage.push_back(arg->toUtf8());
            pointers.push_back(storage.back().constData());
        }
        // libmpv finds the end of the arguments by this null, so it is needed even when args is
        // empty.
        pointers.push_back(nullptr);
    }
};

QString loggable(const QString& text)
{
    // Anything with a scheme and an authority may carry a user name, password or token.
    if (text.contains(QStringLiteral("://"))) {
        const QUrl url(text);
        if (url.isValid())
            return platform::net::redactedUrl(url);
    }
    return text;
}
} // namespace

int64_t MPVClient::id() const
{
    std::shared_lock lock(handleLock_);
    return int64_t(std::hash<const void*>{}(handle_));
}

bool MPVClient::hasHandle() const
{
    std::shared_lock lock(handleLock_);
    return handle_ != nullptr;
}

void MPVClient::adoptHandle(mpv_handle* handle)
{
    std::unique_lock lock(handleLock_);
    handle_ = handle;
}

// The exclusive lock waits until running calls have let go of their shared hold. Since the
// exchange leaves null behind, later calls find no handle, and a second take returns null instead
// of the same handle again.
mpv_handle* MPVClient::takeHandle()
{
    std::unique_lock lock(handleLock_);
    return std::exchange(handle_, nullptr);
}

// libmpv reports errors as negative numbers, so zero and positive statuses pass silently. No lock
// is taken here, which lets the bodies run by withHandle call it while they already hold one.
void MPVClient::checkError(int status) const
{
    if (status < 0)
        log().error(QStringLiteral("MPV API error: %1").arg(QString::fromUtf8(mpv_error_string(status))));
}

void MPVClient::setOption(const QString& name, const QString& value) const
{
    // Logged before the handle is looked at, so the line appears even when there is no handle and
    // the option is not set.
    log().debug(QStringLiteral("Set option: %1=%2").arg(name, loggable(value)));
    withHandle([&](mpv_handle* h) {
        checkError(mpv_set_option_string(h, name.toUtf8().constData(), value.toUtf8().constData()));
    });
}

void MPVClient::observe(const QString& name, mpv_format format) const
{
    // Registers with reply userdata 0, so change events have to be told apart by property name.
    // The UTF-8 temporary lives until the call returns.
    withHandle([&](mpv_handle* h) { mpv_observe_property(h, 0, name.toUtf8().constData(), format); });
}

std::optional<double> MPVClient::getDouble(const QString& name) const
{
    // An empty result means there was no handle. The status of the read is not part of the result:
    // if libmpv writes nothing, the caller gets the initial 0.0. getInt and getFlag follow the
    // same pattern with 0 and false.
    return withHandle([&](mpv_handle* h) {
        double value = 0.0;
        mpv_get_property(h, name.toUtf8().constData(), MPV_FORMAT_DOUBLE, &value);
        return value;
    });
}

std::optional<int64_t> MPVClient::getInt(const QString& name) const
{
    return withHandle([&](mpv_handle* h) {
        int64_t value = 0;
        mpv_get_property(h, name.toUtf8().constData(), MPV_FORMAT_INT64, &value);
        return value;
    });
}

std::optional<bool> MPVClient::getFlag(const QString& name) const
{
    return withHandle([&](mpv_handle* h) {
        // MPV_FORMAT_FLAG is written through an int pointer, so the target must be an int and is
        // turned into a bool afterwards.
        int value = 0;
        mpv_get_property(h, name.toUtf8().constData(), MPV_FORMAT_FLAG, &value);
        return value > 0;
    });
}

std::optional<QString> MPVClient::getString(const QString& name) const
{
    // The body returns an optional itself, so withHandle yields a nested one: the outer level is
    // empty without a handle, the inner one when libmpv has no string. The last line flattens both
    // into a single empty result.
    auto text = withHandle([&](mpv_handle* h) -> std::optional<QString> {
        char* raw = mpv_get_property_string(h, name.toUtf8().constData());
        if (!raw)
            return std::nullopt;
        // The string belongs to libmpv's allocator, so it is copied first and then released with
        // mpv_free.
        QString copy = QString::fromUtf8(raw);
        mpv_free(raw);
        return copy;
    });
    return text ? *text : std::nullopt;
}

std::optional<MPVValue> MPVClient::getNode(const QString& name) const
{
    // Locks directly instead of using withHandle, so a missing handle gives no result without an
    // error in the log.
    std::shared_lock lock(handleLock_);
    if (!handle_)
        return std::nullopt;
    mpv_node node{};
    if (mpv_get_property(handle_, name.toUtf8().constData(), MPV_FORMAT_NODE, &node) < 0)
        return std::nullopt;
    // Created after the read has succeeded, when there are contents to release. It frees what the
    // node points to, not the stack node itself, and does so on the throwing path of fromNode too.
    std::unique_ptr<mpv_node, void (*)(mpv_node*)> owner(&node, mpv_free_node_contents);
    try {
        return MPVValue::fromNode(node);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<int> MPVClient::setPropertyString(const QString& name, const QString& value) const
{
    // Empty means no handle; otherwise the value is libmpv's own status, negative on failure,
    // which is left to the caller to check.
    return withHandle([&](mpv_handle* h) {
        return mpv_set_property_string(h, name.toUtf8().constData(), value.toUtf8().constData());
    });
}

void MPVClient::setFlag(const QString& name, bool value) const
{
    withHandle([&](mpv_handle* h) {
        int flag = value ? 1 : 0;
        mpv_set_property(h, name.toUtf8().constData(), MPV_FORMAT_FLAG, &flag);
    });
}

QString MPVClient::describeArguments(const std::vector<std::optional<QString>>& args)
{
    QStringList quoted;
    for (const auto& arg : args)
        quoted << (arg ? QStringLiteral("\"%1\"").arg(loggable(*arg)) : QStringLiteral("nil"));
    return QStringLiteral("[%1]").arg(quoted.join(QStringLiteral(", ")));
}

void MPVClient::command(const QString& name, const std::vector<std::optional<QString>>& args, bool checkForErrors,
                        const std::function<void(int)>& onResult) const
{
    // The whole body, onResult included, runs under the shared lock. A callback must therefore not
    // call adoptHandle or takeHandle, which would wait for this very lock.
    withHandle([&](mpv_handle* h) {
        ArgumentVector vector(name, args);
        log().debug(QStringLiteral("Run command: %1 -- %2").arg(name, describeArguments(args)));
        const int status = mpv_command(h, vector.pointers.data());
        if (checkForErrors)
            checkError(status);
        if (onResult)
            onResult(status);
    });
}

void MPVClient::commandAsync(const QString& name, const std::vector<std::optional<QString>>& args,
                             uint64_t replyUserdata, bool checkForErrors) const
{
    // Absent arguments are left out of this log line, whereas command shows them as nil.
    QStringList present;
    for (const auto& arg : args)
        if (arg)
            present << loggable(*arg);
    log().debug(QStringLiteral("Asynchronously run command: %1 %2").arg(name, present.join(QLatin1Char(' '))));
    withHandle([&](mpv_handle* h) {
        ArgumentVector vector(name, args);
        // This status tells whether the request was accepted. The outcome of the command arrives
        // later as an event carrying replyUserdata.
        const int status = mpv_command_async(h, replyUserdata, vector.pointers.data());
        if (checkForErrors)
            checkError(status);
    });
}

void MPVClient::drainQueuedEvents(const std::function<void(MPVEvent&)>& onEvent)
{
    for (;;) {
        MPVEvent event;
        {
            // The lock is taken anew for each event, so onEvent may even take the handle away; the
            // next pass then sees null and ends the drain.
            std::shared_lock lock(handleLock_);
            if (!handle_)
                return;
            // A timeout of 0 returns at once, with MPV_EVENT_NONE when the queue is empty.
            const mpv_event* raw = mpv_wait_event(handle_, 0);
            if (!raw || raw->event_id == MPV_EVENT_NONE)
                return;
            event = MPVEvent::decode(*raw);
        }
        onEvent(event);
    }
}

} // namespace orvane
