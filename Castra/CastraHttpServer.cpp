/*
 * Serves each connection through a stream that polls its socket together with an eventfd, so a
 * wait on a silent peer ends at a deadline or when the server halts. Until the headers are in, a
 * fixed deadline set when the stream is made caps each wait along with the idle time-out;
 * afterwards the idle time-out applies alone and starts afresh with each wait. halt() makes the
 * eventfd readable and nothing here reads it back, so a halt holds for later streams too.
 */
#include "Castra/CastraHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace {

using Clock = std::chrono::steady_clock;

// A connection's socket read and written with the server's deadlines. Reads are buffered,
// because the header reader asks for one byte at a time.
class CastraDeadlineStream final : public httplib::Stream {
public:
    CastraDeadlineStream(socket_t sock, int wake, const CastraHttpServer::Timing& timing)
        : sock_(sock), wake_(wake), idle_(timing.idleTimeout), headerDeadline_(Clock::now() + timing.headerTimeout)
    {
    }

    // From here on only the idle time-out applies.
    void headersRead() { headersRead_ = true; }

    bool is_readable() const override { return available_ > 0 || wait(POLLIN); }
    bool is_writable() const override { return wait(POLLOUT); }

    ssize_t read(char* ptr, size_t size) override
    {
        // A 1-byte read that finds the buffer empty may receive 500 bytes: it returns one, leaving
        // start_ at 1 and available_ at 499 for the next calls, which need no system call.
        if (available_ == 0) {
            if (!wait(POLLIN))
                return -1;
            // The buffer is empty here, so a large read can go straight to the caller's memory
            // without putting bytes out of order.
            if (size >= buffer_.size())
                return receive(ptr, size);
            const ssize_t got = receive(buffer_.data(), buffer_.size());
            // 0 is the peer's end of stream and a negative value an error; both pass through with
            // the buffer still marked empty.
            if (got <= 0)
                return got;
            start_ = 0;
            available_ = size_t(got);
        }
        const size_t n = std::min(size, available_);
        std::memcpy(ptr, buffer_.data() + start_, n);
        start_ += n;
        available_ -= n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        for (;;) {
            if (!wait(POLLOUT))
                return -1;
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, and
            // MSG_DONTWAIT leaves all blocking to wait(). Fewer bytes than `size` may go out; the
            // caller gets the count.
            const ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return sent;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    ssize_t receive(char* ptr, size_t size)
    {
        for (;;) {
            const ssize_t got = ::recv(sock_, ptr, size, MSG_DONTWAIT);
            if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return got;
            if (!wait(POLLIN))
                return -1;
        }
    }

    // Until the socket is ready for `events`: false at the deadline that applies, on halt, or on
    // an error.
    bool wait(short events) const
    {
        for (;;) {
            auto timeout = idle_;
            // With an idle time-out of 30 s and 4 s left for the headers, the poll lasts at most 4
            // s. Bytes that trickle in don't move headerDeadline_.
            if (!headersRead_) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(headerDeadline_ - Clock::now());
                timeout = std::min(timeout, left);
            }
            if (timeout.count() <= 0)
                return false;
            // A negative wake_ (no eventfd could be made) is ignored by poll, so the deadlines
            // still work without it.
            std::array<pollfd, 2> fds{pollfd{sock_, events, 0}, pollfd{wake_, POLLIN, 0}};
            const int ready = ::poll(fds.data(), fds.size(), int(timeout.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            // The wake descriptor decides first: a halt ends the wait even when the socket is
            // ready too.
            if (ready <= 0 || fds[1].revents != 0)
                return false;
            // A hang-up or an error counts as ready, so that the recv or send that follows reports
            // it.
            return (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
        }
    }

    using NameFunction = int (*)(int, sockaddr*, socklen_t*);
    void address(NameFunction name, std::string& ip, int& port) const
    {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        ip.clear();
        port = 0;
        // On failure the caller is left with an empty address and port 0.
        if (name(sock_, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (storage.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (storage.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    socket_t sock_;
    int wake_;
    std::chrono::milliseconds idle_;
    Clock::time_point headerDeadline_;
    bool headersRead_ = false;
    std::array<char, 16 * 1024> buffer_{};
    size_t start_ = 0;
    size_t available_ = 0;
};

} // namespace

CastraHttpServer::CastraHttpServer(Timing timing) : timing_(timing), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // A count of 0 or less becomes 1, since a pool without threads would serve nobody.
    new_task_queue = [threads = size_t(std::max(1, timing.connectionThreads))] { return new httplib::ThreadPool(threads); };
}

CastraHttpServer::~CastraHttpServer()
{
    halt();
    if (wake_ >= 0)
        ::close(wake_);
}

void CastraHttpServer::halt()
{
    if (wake_ >= 0) {
        // An eventfd takes an 8-byte integer and adds it to its counter. The result can be
        // ignored: a write refused because the counter is full finds the descriptor readable
        // already.
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }
    stop();
}

bool CastraHttpServer::process_and_close_socket(socket_t sock)
{
    CastraDeadlineStream stream(sock, wake_, timing_);
    bool closed = true;
    // The lambda runs once the headers are parsed and before the body is read, which moves the
    // stream to the idle time-out alone. The `true` asks for the connection to close after this
    // one exchange.
    const bool served = process_request(stream, true, closed, [&stream](httplib::Request&) { stream.headersRead(); });
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}
