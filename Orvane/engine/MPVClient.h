#pragma once

#include "Orvane/engine/MPVEvent.h"
#include "Orvane/engine/MPVValue.h"

#include "platform/errors/Logger.h"

#include <QString>
#include <QStringList>

#include <mpv/client.h>

#include <functional>
#include <optional>
#include <shared_mutex>
#include <type_traits>
#include <vector>

namespace orvane {

// The engine interface every owner of a libmpv handle talks through (the player's engine handle
// and each probing task): options, observations, typed reads and writes, commands and the status
// check. Operations never throw; without a handle they log "Unexpectedly found nil" and give no
// result.
//
// The handle is guarded by a reader-writer lock: calls hold it shared while they use the handle,
// and the owner takes it exclusively to clear the handle before destroying it, so no call ever
// reaches a destroyed handle. The render path never takes this lock.
class MPVClient {
public:
    virtual ~MPVClient() = default;
    MPVClient(const MPVClient&) = delete;
    MPVClient& operator=(const MPVClient&) = delete;

    virtual const platform::Logger& log() const = 0;
    int64_t id() const; // a hash of the current handle (the absent handle hashes too)
    bool hasHandle() const;

    void checkError(int status) const;

    // Runs the body with the handle; without a handle logs and gives no result.
    template <typename Body>
    auto withHandle(Body&& body) const
    {
        using R = std::invoke_result_t<Body, mpv_handle*>;
        std::shared_lock lock(handleLock_);
        if (!handle_) {
            log().error(QStringLiteral("Unexpectedly found nil"));
            if constexpr (std::is_void_v<R>)
                return false;
            else
                return std::optional<R>();
        }
        if constexpr (std::is_void_v<R>) {
            body(handle_);
            return true;
        } else {
            return std::optional<R>(body(handle_));
        }
    }

    void setOption(const QString& name, const QString& value) const;
    void observe(const QString& name, mpv_format format) const;
    std::optional<double> getDouble(const QString& name) const;
    std::optional<int64_t> getInt(const QString& name) const;
    std::optional<bool> getFlag(const QString& name) const;
    std::optional<QString> getString(const QString& name) const;
    // A property read whole as a node (maps, lists); no result when the read or conversion fails.
    std::optional<MPVValue> getNode(const QString& name) const;
    std::optional<int> setPropertyString(const QString& name, const QString& value) const;
    void setFlag(const QString& name, bool value) const; // unlogged, status ignored

    // Synchronous command; an absent argument ends the vector there, as libmpv reads it.
    void command(const QString& name, const std::vector<std::optional<QString>>& args = {},
                 bool checkForErrors = true, const std::function<void(int)>& onResult = {}) const;
    void commandAsync(const QString& name, const std::vector<std::optional<QString>>& args, uint64_t replyUserdata,
                      bool checkForErrors = true) const;

    // The "[\"a\", \"b\"]" list of a command's log line; URLs lose their credentials.
    static QString describeArguments(const std::vector<std::optional<QString>>& args);

protected:
    MPVClient() = default;
    void adoptHandle(mpv_handle* handle);
    // Clears the handle once no call is using it, and gives it to the caller to destroy.
    mpv_handle* takeHandle();
    // Takes every queued event off the handle: each is decoded under the lock and handed to
    // `onEvent` outside it, so a handler may call back into the engine.
    void drainQueuedEvents(const std::function<void(MPVEvent&)>& onEvent);

    mutable std::shared_mutex handleLock_;
    mpv_handle* handle_ = nullptr;
};

} // namespace orvane
