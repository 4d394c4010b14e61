#pragma once

#include "tests/support/LoopbackServer.h"

#include "app/stb/STBPortal.h"

#include <map>
#include <mutex>
#include <string>

namespace stbtest {

inline constexpr char kMac[] = "00:1A:79:aB:cD:eF";
inline constexpr char kToken[] = "5A1E0C6F9B";

// A portal under /c/ on the loopback server: answers each action from a table of replies that
// a test can change; a handshake hands out kToken.
class FakePortal {
public:
    using Reply = testsupport::LoopbackServer::Reply;
    using Handler = testsupport::LoopbackServer::Handler;

    FakePortal()
    {
        setReply("handshake", json(R"({"js":{"token":")" + std::string(kToken) + R"("}})"));
        server.route("GET", "/c/portal.php", [this](const testsupport::LoopbackServer::Request& request) {
            Handler handler;
            {
                std::lock_guard lock(mutex_);
                const auto routed = handlers_.find(request.param("action"));
                if (routed != handlers_.end())
                    handler = routed->second;
            }
            if (handler)
                return handler(request); // outside the lock: a handler may wait for the test
            std::lock_guard lock(mutex_);
            const auto found = replies_.find(request.param("action"));
            if (found == replies_.end())
                return Reply{404, "no such action", "text/plain"};
            return found->second;
        });
    }

    static Reply json(std::string body)
    {
        Reply reply;
        reply.body = std::move(body);
        reply.contentType = "application/json";
        return reply;
    }
    void setReply(const std::string& action, Reply reply)
    {
        std::lock_guard lock(mutex_);
        replies_[action] = std::move(reply);
    }
    void setJson(const std::string& action, std::string body) { setReply(action, json(std::move(body))); }
    // Answers an action from the request itself (a page by its number, say), ahead of the table.
    void setHandler(const std::string& action, Handler handler)
    {
        std::lock_guard lock(mutex_);
        handlers_[action] = std::move(handler);
    }

    STB::Portal portal(QString mac = QString::fromLatin1(kMac)) const
    {
        return STB::Portal(server.url(QStringLiteral("/c/")), mac);
    }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> list;
        for (const auto& request : server.requests())
            list.push_back(request.param("action"));
        return list;
    }

    testsupport::LoopbackServer server;

private:
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, Handler> handlers_;
};

} // namespace stbtest
