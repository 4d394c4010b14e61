#pragma once

#include <QString>

#include <functional>

class QObject;
class QThread;

namespace orvane {

// Where a video output draws: calls posted here run in order on a thread of their own, so a slow
// frame never holds up the clicks and keys of the window. Where the output cannot draw off the
// GUI thread (no OpenGL across threads), the calls run on the creating thread's event loop
// instead, still never inside the caller.
class RenderThread {
public:
    RenderThread(const QString& name, bool ownThread);
    ~RenderThread(); // stops
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    bool ownsThread() const { return thread_ != nullptr; }
    QThread* thread() const; // where the calls run

    // Runs `call` there later; calls posted once stopped are dropped.
    void post(std::function<void()> call);
    // Runs `call` there and returns once it ran.
    void runAndWait(const std::function<void()>& call);
    // Drops what has not run yet and ends the thread.
    void stop();

private:
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr; // lives where the calls run; posted calls are its events
};

} // namespace orvane
