#pragma once

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// A client on a raw loopback socket, for peers an HTTP client library won't play: one that
// sends a byte at a time, stops halfway, or never reads the answer.
class SocketPeer {
public:
    explicit SocketPeer(quint16 port) : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SocketPeer() { ::close(fd_); }
    SocketPeer(const SocketPeer&) = delete;
    SocketPeer& operator=(const SocketPeer&) = delete;

    bool connected() const { return connected_; }
    bool send(const char* bytes, size_t size) { return ::send(fd_, bytes, size, MSG_NOSIGNAL) == ssize_t(size); }
    bool send(const std::string& bytes) { return send(bytes.data(), bytes.size()); }
    // True once the server answered or closed, within `waitMs`.
    bool heardBack(int waitMs = 0)
    {
        pollfd fd{fd_, POLLIN, 0};
        return ::poll(&fd, 1, waitMs) > 0;
    }
    // What the server sent until it closed, waiting at most ten seconds for each piece.
    std::string answer()
    {
        std::string all;
        char chunk[4096];
        while (heardBack(10000)) {
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            all.append(chunk, size_t(got));
        }
        return all;
    }

private:
    int fd_;
    bool connected_ = false;
};

} // namespace testsupport
