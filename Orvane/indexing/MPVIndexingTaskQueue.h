#pragma once

#include "Orvane/indexing/MPVIndexingTask.h"

#include <memory>
#include <vector>

namespace orvane {

// A fixed number of probing tasks; a list of addresses is spread over them (address i goes to
// task i mod n) and every result goes to one delegate.
class MPVIndexingTaskQueue {
public:
    MPVIndexingTaskQueue(int count, QString screenshotDirectory, QSizeF vfScale,
                         std::chrono::milliseconds timeout = std::chrono::seconds(15));
    ~MPVIndexingTaskQueue(); // stops every engine

    void setDelegate(std::weak_ptr<MPVIndexingTaskDelegate> delegate);
    std::weak_ptr<MPVIndexingTaskDelegate> delegate() const { return delegate_; }
    const std::vector<std::shared_ptr<MPVIndexingTask>>& mpvs() const { return mpvs_; }

    void start(const std::vector<QUrl>& urls);
    void append(const std::vector<QUrl>& urls);
    void play();
    void pause();
    void stop();
    bool contains(const MPVIndexingTask& task) const;

private:
    std::vector<std::vector<QUrl>> distribute(const std::vector<QUrl>& urls) const;
    std::weak_ptr<MPVIndexingTaskDelegate> delegate_;
    std::vector<std::shared_ptr<MPVIndexingTask>> mpvs_;
};

} // namespace orvane
