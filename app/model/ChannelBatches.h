#pragma once

#include "app/model/PlaylistDecodeResult.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

// The channels of a playlist handed, in order and as they are read, from the reader on one thread
// to the writer that stores them on another, so that storing needs not wait for the whole list.
class ChannelBatches {
public:
    // --- the reader's side
    void push(QList<M3U::Channel> batch);
    // The read is over: what it found besides the channels.
    void finish(PlaylistDecodeResult rest);
    void fail(std::exception_ptr failure);

    // --- the writer's side
    // The next batch, waiting for it; nothing once the read is over. Throws the read's failure.
    std::optional<QList<M3U::Channel>> next();
    // What the read found besides its channels, once next() has given nothing.
    const PlaylistDecodeResult& rest() const { return rest_; }
    // The writer stops taking batches (its write failed): the reader's later ones are dropped.
    void abandon();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QList<M3U::Channel>> waiting_;
    bool finished_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    PlaylistDecodeResult rest_;
};
