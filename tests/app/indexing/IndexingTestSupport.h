#pragma once

#include "app/indexing/M3UIndexingManagerDelegate.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/MediaFixtures.h"

#include <QFile>

#include <mutex>
#include <string>
#include <vector>

namespace indexingtest {

// Records what a manager tells its store, from any thread.
class Recorder : public M3UIndexingManagerDelegate {
public:
    void indexingDidStart(const QUrl& url) override { add(started, url); }
    void indexingDidFinish(const M3UIndexingThumbInfo& info) override { add(finished, info); }
    void reIndexingDidStart(const QUrl& url) override { add(reStarted, url); }
    void reIndexingDidFinish(const M3UIndexingThumbInfo& info) override { add(reFinished, info); }

    template <typename T>
    std::vector<T> copy(const std::vector<T>& list) const
    {
        std::lock_guard lock(mutex);
        return list;
    }
    size_t finishedCount() const
    {
        std::lock_guard lock(mutex);
        return finished.size() + reFinished.size();
    }

    mutable std::mutex mutex;
    std::vector<QUrl> started, reStarted;
    std::vector<M3UIndexingThumbInfo> finished, reFinished;

private:
    template <typename T>
    void add(std::vector<T>& list, const T& value)
    {
        std::lock_guard lock(mutex);
        list.push_back(value);
    }
};

// One second of 320x180 (16:9) video, as MP4.
inline QString oneSecondClip()
{
    return testsupport::media::make(QStringLiteral("indexing-1s-wide.mp4"),
                                    {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=1", "-c:v", "libx264",
                                     "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
}

inline std::string fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

inline M3UIndexingThumbInfo thumbInfo(const QString& url, M3UIndexingScreenshotStatus status = M3UIndexingScreenshotStatus::success,
                                      QSizeF size = {1920, 1080}, uint64_t loading = 120, int64_t fps = 25)
{
    return {QUrl(url), loading, status, size, fps};
}

} // namespace indexingtest
