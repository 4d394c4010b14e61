#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace orvane {

// A serial work queue on its own thread, the engine's counterpart of a serial dispatch queue:
// items run one at a time in submission order; delayed items run once their time has come.
// The thread starts with the first item. Destroying the queue drops what has not run and joins
// the thread (or detaches it when the last owner goes from inside one of its own items).
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void setLabel(const QString& label); // before the first item, so the thread carries it
    QString label() const;
    void async(std::function<void()> work);
    void asyncAfter(std::chrono::milliseconds delay, std::function<void()> work);
    bool isCurrent() const; // true on the queue's own thread

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace orvane
