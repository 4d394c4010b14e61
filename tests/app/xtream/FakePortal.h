/*
 * Stands in for an Xtream portal so that client tests run over real HTTP. A test registers replies
 * by action with answer(), takes a matching credential from account(), lets the client run, then
 * reads what arrived through calls() or actions(). The request handler and answer() share the
 * reply map under one mutex, so replies can be added or swapped while the server is running.
 */
#pragma once

#include "app/xtream/XTCCredential.h"
#include "tests/support/LoopbackServer.h"

#include <map>
#include <string>

namespace xtreamtest {

// A portal on the loopback server: "player_api.php" under `path` answers by its "action" item
// ("" for the account status); an action without a reply answers 404 with an HTML page.
class FakePortal {
public:
    explicit FakePortal(std::string path = "")
        : path_(std::move(path))
    {
        server_.route("GET", path_ + "/player_api.php", [this](const testsupport::LoopbackServer::Request& request) {
            std::lock_guard lock(mutex_);
            // A request without an action item is looked up under "", which is how the account
            // status gets its reply.
            const auto it = replies_.find(request.param("action"));
            if (it != replies_.end())
                return it->second;
            testsupport::LoopbackServer::Reply missing;
            missing.status = 404;
            missing.body = "<html><body>Not Found</body></html>";
            missing.contentType = "text/html";
            return missing;
        });
    }

    void answer(const std::string& action, std::string json, int status = 200)
    {
        testsupport::LoopbackServer::Reply reply;
        reply.status = status;
        reply.body = std::move(json);
        reply.contentType = "application/json";
        answer(action, std::move(reply));
    }
    void answer(const std::string& action, testsupport::LoopbackServer::Reply reply)
    {
        std::lock_guard lock(mutex_);
        // Assignment replaces an earlier reply, so a test can answer the same action differently
        // in turn.
        replies_[action] = std::move(reply);
    }

    XTC::Credential account(const QString& username = QStringLiteral("alice"),
                            const QString& password = QStringLiteral("s3cret")) const
    {
        return XTC::Credential::make(std::nullopt, server_.url(QString::fromStdString(path_)), username, password);
    }

    std::vector<testsupport::LoopbackServer::Request> calls() const
    {
        // Requests that got the 404 page are listed here too, so a test can count failed calls.
        return server_.requests(path_ + "/player_api.php");
    }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> list;
        for (const auto& call : calls())
            list.push_back(call.param("action"));
        return list;
    }

private:
    std::string path_;
    testsupport::LoopbackServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, testsupport::LoopbackServer::Reply> replies_;
};

} // namespace xtreamtest
