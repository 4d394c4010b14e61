#pragma once

#include "Orvane/engine/MPVClient.h"
#include "Orvane/engine/MPVDelegate.h"
#include "Orvane/engine/MPVEvent.h"
#include "Orvane/engine/MPVSettings.h"
#include "Orvane/engine/SerialQueue.h"

#include "platform/errors/Logger.h"

#include <QUrl>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace orvane {

class MPVPlaylistItem;

// One libmpv handle for one player: creation with the options that must precede
// mpv_initialize, the observed properties, and the event drain on the handle's own serial queue
// ("mpv.hadl." + id), from which every event reaches the delegate as a call deferred on that
// same queue. Owned through a shared pointer: queued work holds it weakly and does nothing once
// it is gone.
class MPV final : public MPVClient, public std::enable_shared_from_this<MPV> {
    struct Private {};

public:
    using Option = std::pair<QString, QString>;

    static std::shared_ptr<MPV> create(MPVSettings settings = MPVSettings::fromDefaults());
    MPV(Private, MPVSettings settings);
    ~MPV() override; // a handle still alive is shut down here, never left running

    // Creates the handle and sets the pre-initialisation options. False when libmpv gives no
    // handle (logged as a fault): the owner reports MPVError::errorOpen instead of exiting.
    bool initialize();
    // The rest of the start-up: the given options (mapped to what this libmpv spells), then
    // mpv_initialize, then the observations. The wake-up callback is installed separately, last.
    void startUp(const std::vector<Option>& fixedOptions);
    void installWakeupCallback();

    // The options of a playing engine: "vo" is the output's ("libmpv" for the render API).
    static std::vector<Option> playbackOptions(const QString& vo = QStringLiteral("libmpv"));
    // The option name this libmpv knows for `name`, or none when it lacks the option.
    static std::optional<QString> mappedOptionName(const QString& name);
    static std::optional<QString> mappedOptionValue(const QString& name, const QString& value);
    static bool hasLoadfileIndexArgument(); // client API 2.3 and later

    const platform::Logger& log() const override;
    SerialQueue& queue() { return queue_; }
    const std::map<QString, mpv_format>& observeProperties() const { return observeProperties_; }
    const MPVSettings& settings() const { return settings_; }

    void setDelegate(std::weak_ptr<MPVDelegate> delegate);
    std::shared_ptr<MPVDelegate> delegate() const;

    // Runs `work` on the engine's queue while this object lives. The GUI thread sends every
    // synchronous client call this way, so it never waits on the engine.
    void async(std::function<void(MPV&)> work);

    void handleEvent(const MPVEvent& event);
    // Takes every pending event from libmpv without waiting; run on the queue at each wake-up.
    void drainEvents();

    // Logged property setters.
    void setProperty(const QString& name, int64_t value);
    void setProperty(const QString& name, double value);
    void setProperty(const QString& name, const QString& value);

    // Replaces the engine playlist with `urls` (the first by its absolute text, the others by
    // path when local); `perFileOptions` go with every entry. Addresses outside the playable
    // schemes are refused and logged. Returns how many were sent.
    int load(const std::vector<QUrl>& urls, const std::vector<Option>& perFileOptions = {});
    void seek(double seconds);
    std::vector<std::shared_ptr<MPVPlaylistItem>> playlistItems() const;

    // The "a=b,c=d" text of loadfile's options, each value length-quoted so commas pass intact.
    static QString encodePerFileOptions(const std::vector<Option>& options);

private:
    void defer(std::function<void(MPVDelegate&)> call);
    void destroyHandle();
    QString loggerName() const;

    MPVSettings settings_;
    mutable std::once_flag logOnce_;
    mutable std::unique_ptr<platform::Logger> log_;
    SerialQueue queue_;
    std::map<QString, mpv_format> observeProperties_;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<MPVDelegate> delegate_;
};

} // namespace orvane
