#include "app/model/ChannelBatches.h"

void ChannelBatches::push(QList<M3U::Channel> batch)
{
    {
        std::lock_guard lock(mutex_);
        if (abandoned_)
            return; // freed here, on the reader's thread
        waiting_.push_back(std::move(batch));
    }
    changed_.notify_one();
}

void ChannelBatches::finish(PlaylistDecodeResult rest)
{
    {
        std::lock_guard lock(mutex_);
        rest_ = std::move(rest);
        finished_ = true;
    }
    changed_.notify_one();
}

void ChannelBatches::fail(std::exception_ptr failure)
{
    {
        std::lock_guard lock(mutex_);
        failure_ = std::move(failure);
        finished_ = true;
    }
    changed_.notify_one();
}

std::optional<QList<M3U::Channel>> ChannelBatches::next()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !waiting_.empty() || finished_; });
    // A failed read stores nothing, whatever it handed over before it failed.
    if (failure_)
        std::rethrow_exception(failure_);
    if (waiting_.empty())
        return std::nullopt;
    QList<M3U::Channel> batch = std::move(waiting_.front());
    waiting_.pop_front();
    return batch;
}

void ChannelBatches::abandon()
{
    std::deque<QList<M3U::Channel>> dropped;
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        dropped.swap(waiting_);
    }
}
