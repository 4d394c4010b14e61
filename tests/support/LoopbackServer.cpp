/*
 * Runs an httplib server on its own thread and answers from a table of handlers that tests fill
 * in. The constructor binds the port, starts the accept loop and waits until it runs. From then on
 * httplib's threads call dispatch, which logs the request, picks a handler and turns its Reply
 * into a plain, truncated or chunked response. Those threads share the route table and the log
 * with the test's thread, so both are touched under mutex_, and routes can be added or replaced
 * while the server runs.
 */
#include "tests/support/LoopbackServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace testsupport {

namespace {
bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    // The size check comes first because std::equal reads as many characters from b as a has. The
    // casts keep bytes above 127 from reaching tolower as negative values, which is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
} // namespace

std::string LoopbackServer::Request::header(const std::string& name) const
{
    // The map orders names case-sensitively, so find() would miss "content-type" when asked for
    // "Content-Type"; hence the scan.
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name))
            return value;
    return {};
}

std::string LoopbackServer::Request::param(const std::string& name) const
{
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

LoopbackServer::LoopbackServer()
{
    // One catch-all pattern per method sends requests past httplib's own routing, so dispatch
    // alone decides between a handler and 404.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    server_.Put(".*", handler);
    server_.Delete(".*", handler);
    server_.Options(".*", handler);
    // One request per connection: a kept-alive client socket would hold stop() for seconds.
    server_.set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so port_ is set once and then only read.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop has started is lost and the destructor would wait forever.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // bind_to_any_port already listens: early connections queue until the accept loop runs.
}

LoopbackServer::~LoopbackServer()
{
    // Stopping makes listen_after_bind return, which lets the join finish before the routes and
    // the log are destroyed.
    server_.stop();
    if (thread_.joinable())
        thread_.join();
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QUrl LoopbackServer::url(const QString& pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

void LoopbackServer::route(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(mutex_);
    // A second call with the same method and path replaces the earlier handler.
    routes_[{method, path}] = std::move(handler);
}

void LoopbackServer::serve(const std::string& path, Reply reply)
{
    // The handler returns a fresh copy of the reply each time, so dispatch may move the body out
    // of it.
    route("*", path, [reply = std::move(reply)](const Request&) { return reply; });
}

void LoopbackServer::serve(const std::string& path, std::string body, std::string contentType)
{
    Reply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    serve(path, std::move(reply));
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<LoopbackServer::Request> LoopbackServer::requests(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    std::vector<Request> matching;
    // httplib has already split the query off into params, so a request for "/a?x=1" matches "/a".
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(matching),
                 [&](const Request& r) { return r.path == path; });
    return matching;
}

size_t LoopbackServer::requestCount(const std::string& path) const
{
    return requests(path).size();
}

void LoopbackServer::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

void LoopbackServer::dispatch(const httplib::Request& req, httplib::Response& res)
{
    Request logged;
    logged.method = req.method;
    logged.path = req.path;
    logged.params.insert(req.params.begin(), req.params.end());
    logged.headers.insert(req.headers.begin(), req.headers.end());
    logged.body = req.body;

    // httplib compresses a text body for a client that accepts it; a test serves its bytes as
    // given. The request is httplib's own non-const object, lent to us as const.
    const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");

    Handler handler;
    {
        // The handler is copied under the lock but called after its release: mutex_ is not
        // recursive, so a handler may itself call route() or requests(), and a slow one does not
        // hold up other requests. Logging comes before the lookup, so requests answered with 404
        // are logged too.
        std::lock_guard lock(mutex_);
        log_.push_back(logged);
        auto it = routes_.find({req.method, req.path});
        // A route for the exact method wins over one for "*".
        if (it == routes_.end())
            it = routes_.find({"*", req.path});
        if (it != routes_.end())
            handler = it->second;
    }
    if (!handler) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }

    Reply reply = handler(logged);
    if (reply.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        res.set_header(name, value);
    if (reply.dropMidBody) {
        // The provider runs after dispatch has returned, so it shares ownership of the body.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        // The full length is announced but only half is sent: a 10-byte body goes out as 5 bytes
        // under a Content-Length of 10.
        res.set_content_provider(body->size(), reply.contentType,
            [body](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    return false; // the rest never comes: the connection closes mid-body
                sink.write(body->data(), body->size() / 2);
                return true;
            });
        return;
    }
    if (reply.trickleMs > 0 || reply.endless) {
        auto body = std::make_shared<std::string>(std::move(reply.body));
        res.set_chunked_content_provider(reply.contentType,
            [this, body, trickleMs = reply.trickleMs, endless = reply.endless](size_t offset, httplib::DataSink& sink) {
                // Checking the server here lets stop() end an endless body. An empty body must
                // leave before the modulo below.
                if (!server_.is_running() || body->empty())
                    return false;
                // The offset counts all bytes sent so far, so it wraps for an endless body: with 4
                // bytes, offset 10 continues at byte 2.
                const size_t at = offset % body->size();
                if (!endless && offset >= body->size()) {
                    sink.done();
                    return true;
                }
                if (trickleMs > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(trickleMs));
                    return sink.write(body->data() + at, 1);
                }
                return sink.write(body->data() + at, body->size() - at);
            });
        return;
    }
    res.set_content(reply.body, reply.contentType);
}

} // namespace testsupport
