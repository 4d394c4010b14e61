#pragma once

#include "Orvane/engine/MPVClient.h"
#include "Orvane/engine/MPVEvent.h"
#include "Orvane/engine/SerialQueue.h"
#include "Orvane/model/PlaybackState.h"

#include "platform/concurrency/LatestRequest.h"

#include <QSizeF>
#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <QUrl>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace orvane {

class MPVIndexingTask;

enum class MPVIndexingParamKey { videoDimension, millisecondsLoading, fps };
QString rawValue(MPVIndexingParamKey key);

// What one probe measured; every result holds all three.
struct MPVIndexingResult {
    QSizeF videoDimension;          // "width" x "height", 0 when unknown
    uint64_t millisecondsLoading = 0; // start-file to file-loaded; 0 when it never loaded
    int64_t fps = 0;                 // "container-fps" as an integer
};

// A monotonic stopwatch for the load time of one address.
struct TimeMeasure {
    std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
    uint64_t milliseconds = 0;
    void stop()
    {
        milliseconds = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - startTime).count());
    }
};

// Receives the probes' progress on the probing task's own queue (never the GUI thread).
class MPVIndexingTaskDelegate {
public:
    virtual ~MPVIndexingTaskDelegate() = default;
    virtual void taskDidStart(MPVIndexingTask& task, const QUrl& url) = 0;
    // `screenshotURL` is present only when this probe wrote its screenshot: a failed probe says so
    // even when an older picture of the address still exists.
    virtual void taskDidFinish(MPVIndexingTask& task, const QUrl& url, const std::optional<QUrl>& screenshotURL,
                               const MPVIndexingResult& results) = 0;
};

// A headless engine that probes stream addresses one after another: load time, picture size,
// frame rate, and a PNG screenshot named after the MD5 of the address. Everything of a task runs
// on its own serial queue ("mpv.video.task." + number). A watchdog ends a probe that takes longer
// than the time-out (a stream without video, or one that stalls after loading); each address
// gets exactly one result.
class MPVIndexingTask final : public MPVClient, public std::enable_shared_from_this<MPVIndexingTask> {
    struct Private {};

public:
    static std::shared_ptr<MPVIndexingTask> create(QString screenshotDirectory, QSizeF vfScale,
                                                   std::chrono::milliseconds timeout);
    MPVIndexingTask(Private, QString screenshotDirectory, QSizeF vfScale, std::chrono::milliseconds timeout);
    ~MPVIndexingTask() override;

    const platform::Logger& log() const override;
    SerialQueue& queue() { return queue_; }
    void setDelegate(std::weak_ptr<MPVIndexingTaskDelegate> delegate);

    // Queue operations, all carried out on the task's queue in call order.
    void start(std::vector<QUrl> urls);  // replaces what the task had
    void append(std::vector<QUrl> urls); // after what it has; an idle task starts at once
    void play();
    void pause();
    void stop(); // ends the engine for good

    // The screenshot file of an address: the folder, the MD5 of its text, ".png".
    QString screenshotPath(const QUrl& url) const;
    static std::map<QString, QString> initializeOptions(QSizeF vfScale);
    static constexpr uint64_t screenshotReplyBase = 1000000;

    // For tests: the state as last set on the queue.
    PlaybackState state() const { return stateSnapshot_.load(); }

private:
    void setUp();
    void drainEvents();
    void handleEvent(const MPVEvent& event);
    void setState(PlaybackState state);
    void loadFirst();
    void requestScreenshot();
    QSizeF currentDimension();
    void rememberDimension();
    void advance(uint64_t generation);
    void report(const QUrl& url);
    void destroyHandle();

    QString screenshotDirectory_;
    QSizeF vfScale_;
    std::chrono::milliseconds timeout_;
    mutable std::once_flag logOnce_;
    mutable std::unique_ptr<platform::Logger> log_;
    SerialQueue queue_;
    std::mutex delegateMutex_;
    std::weak_ptr<MPVIndexingTaskDelegate> delegate_;

    // Queue-only state.
    PlaybackState state_ = PlaybackState::idle;
    std::atomic<PlaybackState> stateSnapshot_{PlaybackState::idle};
    int64_t vid_ = 0;
    // The picture's size as the video was configured: a short clip may have ended, and its
    // video output gone, by the time the screenshot's reply comes.
    QSizeF configuredDimension_{0, 0};
    std::deque<QUrl> playlist_;
    std::optional<TimeMeasure> measure_;
    platform::concurrency::LatestRequest probe_; // one request per loaded address
    bool finished_ = true;      // the current address has been reported
    bool restarted_ = false;    // playback restarted after the initial seek
    bool screenshotRequested_ = false;
    bool screenshotTaken_ = false;
    bool stopped_ = false;
};

} // namespace orvane
