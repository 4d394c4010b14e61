#pragma once

#include "app/xtream/XTCClient.h"
#include "platform/ui/services/Haptic.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"

#include <QTest>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace vodtest {

// An Xtream portal on the loopback server, answering "player_api.php" by action and, for the
// list of one category, by "category_id". A held category answers only once released, so a test
// decides in which order overlapping loads end.
class VodPortal {
public:
    VodPortal()
    {
        server_.route("GET", "/player_api.php", [this](const testsupport::LoopbackServer::Request& request) {
            const std::string key = request.param("action") + "|" + request.param("category_id") + request.param("vod_id") +
                                    request.param("series_id");
            std::unique_lock lock(mutex_);
            released_.wait(lock, [&] { return !held_.contains(key); });
            const auto it = replies_.find(key);
            testsupport::LoopbackServer::Reply reply;
            if (it == replies_.end()) {
                reply.status = 404;
                reply.body = "<html>Not Found</html>";
                reply.contentType = "text/html";
                return reply;
            }
            reply.body = it->second;
            reply.contentType = "application/json";
            return reply;
        });
    }
    ~VodPortal() { releaseAll(); }

    // `parameter` is the category, film or series id the request names ("" for none).
    void answer(const std::string& action, const std::string& parameter, std::string json)
    {
        std::lock_guard lock(mutex_);
        replies_[action + "|" + parameter] = std::move(json);
    }
    void hold(const std::string& action, const std::string& parameter)
    {
        std::lock_guard lock(mutex_);
        held_.insert(action + "|" + parameter);
    }
    void release(const std::string& action, const std::string& parameter)
    {
        {
            std::lock_guard lock(mutex_);
            held_.erase(action + "|" + parameter);
        }
        released_.notify_all();
    }
    void releaseAll()
    {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }

    XTC::Client client(const QString& username = QStringLiteral("alice"), const QString& password = QStringLiteral("s3cret")) const
    {
        return XTC::Client(XTC::Credential::make(std::nullopt, QUrl(server_.baseUrl()), username, password));
    }
    // The actions asked, with their category, in order.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> list;
        for (const auto& call : server_.requests("/player_api.php"))
            list.push_back(call.param("action") + "|" + call.param("category_id"));
        return list;
    }
    size_t callCount() const { return server_.requestCount("/player_api.php"); }
    testsupport::LoopbackServer& server() { return server_; }

private:
    testsupport::LoopbackServer server_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, std::string> replies_;
    std::set<std::string> held_;
};

// Counts impacts by style while installed.
class CountingHaptics : public ui::Haptic::Engine {
public:
    CountingHaptics() { ui::Haptic::setEngine(this); }
    ~CountingHaptics() override { ui::Haptic::setEngine(nullptr); }
    void impact(ui::Haptic::Style style) override { styles.push_back(style); }
    std::vector<ui::Haptic::Style> styles;
};

inline bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

inline std::string categoriesJson(const std::vector<std::pair<std::string, std::string>>& idsAndNames)
{
    std::string json = "[";
    for (const auto& [id, name] : idsAndNames) {
        if (json.size() > 1)
            json += ",";
        json += R"({"category_id":")" + id + R"(","category_name":")" + name + R"(","parent_id":0})";
    }
    return json + "]";
}

// `count` films numbered from `first`, named "<prefix> <n>", with posters under `iconBase` when given.
inline std::string filmsJson(int first, int count, const std::string& prefix, const std::string& iconBase = "")
{
    std::string json = "[";
    for (int i = first; i < first + count; ++i) {
        if (json.size() > 1)
            json += ",";
        json += R"({"num":)" + std::to_string(i) + R"(,"name":")" + prefix + " " + std::to_string(i) +
                R"(","stream_type":"movie","stream_id":)" + std::to_string(i) +
                (iconBase.empty() ? std::string() : R"(,"stream_icon":")" + iconBase + std::to_string(i % 4) + ".png\"") +
                R"(,"rating_5based":3.5,"container_extension":"mkv","category_id":"1"})";
    }
    return json + "]";
}

inline std::string seriesJson(int first, int count, const std::string& prefix)
{
    std::string json = "[";
    for (int i = first; i < first + count; ++i) {
        if (json.size() > 1)
            json += ",";
        json += R"({"num":)" + std::to_string(i) + R"(,"name":")" + prefix + " " + std::to_string(i) + R"(","series_id":)" +
                std::to_string(i) + R"(,"category_id":"1"})";
    }
    return json + "]";
}

} // namespace vodtest
