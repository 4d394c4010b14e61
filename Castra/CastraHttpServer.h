#pragma once

#include <httplib.h>

#include <chrono>

// The embedded HTTP server with deadlines a slow peer cannot stretch: a request's line and
// headers must arrive within `headerTimeout` of the connection, and a body or an answer that
// moves no byte for `idleTimeout` ends the exchange. Connections are served by a fixed number of
// threads, one exchange each: the protocol never needs more, and a kept-alive socket would only
// hold a thread.
class CastraHttpServer : public httplib::Server {
public:
    struct Timing {
        std::chrono::milliseconds headerTimeout;
        std::chrono::milliseconds idleTimeout;
        int connectionThreads;
    };

    explicit CastraHttpServer(Timing timing);
    ~CastraHttpServer() override;

    // Stops accepting and wakes every exchange that waits on its peer, so the serving thread
    // ends without waiting out any time-out.
    void halt();

private:
    bool process_and_close_socket(socket_t sock) override;

    Timing timing_;
    int wake_ = -1; // readable once halted
};
