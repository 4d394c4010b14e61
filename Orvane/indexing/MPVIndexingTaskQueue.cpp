/*
 * Spreads addresses over several MPVIndexingTask engines and passes each control call on to all of
 * them. The tasks work in parallel on their own queues, so results can arrive out of list order
 * and calls to the shared delegate can overlap. The delegate is held weakly, so its owner must
 * keep it alive.
 */
#include "Orvane/indexing/MPVIndexingTaskQueue.h"

namespace orvane {

MPVIndexingTaskQueue::MPVIndexingTaskQueue(int count, QString screenshotDirectory, QSizeF vfScale,
                                           std::chrono::milliseconds timeout)
{
    for (int i = 0; i < count; ++i)
        mpvs_.push_back(MPVIndexingTask::create(screenshotDirectory, vfScale, timeout));
}

MPVIndexingTaskQueue::~MPVIndexingTaskQueue() { stop(); }

void MPVIndexingTaskQueue::setDelegate(std::weak_ptr<MPVIndexingTaskDelegate> delegate)
{
    delegate_ = delegate;
    for (const auto& task : mpvs_)
        task->setDelegate(delegate);
}

std::vector<std::vector<QUrl>> MPVIndexingTaskQueue::distribute(const std::vector<QUrl>& urls) const
{
    std::vector<std::vector<QUrl>> shares(mpvs_.size());
    // Five addresses over two tasks give 0, 2, 4 and 1, 3. The check for no tasks also avoids a
    // modulo by zero.
    for (size_t i = 0; i < urls.size() && !mpvs_.empty(); ++i)
        shares[i % mpvs_.size()].push_back(urls[i]);
    return shares;
}

void MPVIndexingTaskQueue::start(const std::vector<QUrl>& urls)
{
    const auto shares = distribute(urls);
    for (size_t k = 0; k < mpvs_.size(); ++k) {
        // Takes effect at once, before the queued start runs, so its first event already finds
        // this delegate.
        mpvs_[k]->setDelegate(delegate_);
        // A task with an empty share is started too, which makes it drop its old list.
        mpvs_[k]->start(shares[k]);
    }
}

void MPVIndexingTaskQueue::append(const std::vector<QUrl>& urls)
{
    // Dealing begins at task 0 on each call, whatever the tasks still have waiting.
    const auto shares = distribute(urls);
    for (size_t k = 0; k < mpvs_.size(); ++k) {
        mpvs_[k]->setDelegate(delegate_);
        mpvs_[k]->append(shares[k]);
    }
}

void MPVIndexingTaskQueue::play()
{
    for (const auto& task : mpvs_)
        task->play();
}

void MPVIndexingTaskQueue::pause()
{
    for (const auto& task : mpvs_)
        task->pause();
}

void MPVIndexingTaskQueue::stop()
{
    for (const auto& task : mpvs_)
        task->stop();
}

bool MPVIndexingTaskQueue::contains(const MPVIndexingTask& task) const
{
    for (const auto& own : mpvs_)
        if (own.get() == &task)
            return true;
    return false;
}

} // namespace orvane
