#pragma once

#include <functional>

struct AvahiClient;
struct AvahiThreadedPoll;

// A connection to the Avahi daemon served by a thread of its own. It waits for a daemon that is
// not running yet and reconnects after one restarts: `onRunning` is called, on that thread with
// the connection locked, each time the daemon is ready to take browsers and entries, and
// `onLost` when they are gone. Destruction stops the thread before anything is freed.
class AvahiConnection {
public:
    AvahiConnection(std::function<void(AvahiClient*)> onRunning, std::function<void()> onLost = {});
    ~AvahiConnection();
    AvahiConnection(const AvahiConnection&) = delete;
    AvahiConnection& operator=(const AvahiConnection&) = delete;

    bool isConnected() const { return client_ != nullptr; }

    // Runs `work` with the connection's thread held still (a no-op before start-up succeeded).
    void locked(const std::function<void(AvahiClient*)>& work);

private:
    static void stateChanged(AvahiClient* client, int state, void* userdata);

    std::function<void(AvahiClient*)> onRunning_;
    std::function<void()> onLost_;
    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
};
