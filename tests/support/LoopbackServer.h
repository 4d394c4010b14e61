#pragma once

#include <QString>
#include <QUrl>

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A scripted HTTP server on 127.0.0.1 with an ephemeral port, running on its own thread for
// the life of the object. Routes are exact paths; anything else answers 404. Every request is
// logged so a test can check what a client sent. Bodies go out as given, never compressed, so
// a test reads exactly the bytes it served.
class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::multimap<std::string, std::string> headers;
        int delayMs = 0;          // wait before answering
        bool dropMidBody = false; // send half the body, then close the connection
        // Chunked: the body one byte at a time, this long apart (a server that trickles).
        int trickleMs = 0;
        // Chunked: the body again and again until the client goes away.
        bool endless = false;
    };
    struct Request {
        std::string method;
        std::string path;
        std::multimap<std::string, std::string> params;
        std::multimap<std::string, std::string> headers; // names as sent
        std::string body;
        std::string header(const std::string& name) const; // case-insensitive, "" when absent
        std::string param(const std::string& name) const;  // "" when absent
    };
    using Handler = std::function<Reply(const Request&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"
    QUrl url(const QString& pathAndQuery) const;

    // Answers METHOD PATH (method "*" for any) with the handler, or with a fixed reply.
    void route(const std::string& method, const std::string& path, Handler handler);
    void serve(const std::string& path, Reply reply);
    void serve(const std::string& path, std::string body, std::string contentType = "text/plain");

    std::vector<Request> requests() const;
    std::vector<Request> requests(const std::string& path) const;
    size_t requestCount(const std::string& path) const;
    void clearLog();

    httplib::Server& raw() { return server_; }

private:
    void dispatch(const httplib::Request& req, httplib::Response& res);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::vector<Request> log_;
};

} // namespace testsupport
