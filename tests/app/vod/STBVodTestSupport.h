#pragma once

#include "app/vod/FilmPlayerHandOver.h"

#include "tests/app/stb/FakePortal.h"

#include <QString>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vodtest {

// One catalogue entry as a portal sends it; `extra` adds fields (",\"year\":\"2001\"").
inline std::string stbEntry(const std::string& id, const std::string& name, const std::string& extra = "")
{
    return R"({"id":")" + id + R"(","name":")" + name + R"(","cmd":"ffmpeg /media/)" + id +
           R"(.mpg","hd":1,"is_movie":1,"is_series":0,"has_files":1,"lock":false,"fav":0,"for_rent":0)" + extra + "}";
}

// An ordered-list reply. The portal's own page counter stays at 0, as some portals leave it.
inline std::string stbList(const std::vector<std::string>& entries, int total, int perPage = 14)
{
    std::string data;
    for (const std::string& entry : entries)
        data += (data.empty() ? "" : ",") + entry;
    return R"({"js":{"total_items":)" + std::to_string(total) + R"(,"max_page_items":)" + std::to_string(perPage) +
           R"(,"selected_item":0,"cur_page":0,"data":[)" + data + "]}}";
}

// A portal whose catalogue answers each page by its genre and number ("12|2"), with pages a test
// can hold back until it releases them; the other actions answer from FakePortal's table.
class PagedPortal : public stbtest::FakePortal {
public:
    PagedPortal()
    {
        setHandler("get_ordered_list", [this](const testsupport::LoopbackServer::Request& request) {
            const std::string key = request.param("movie_id").empty() ? request.param("genre") + "|" + request.param("p")
                                                                      : "seasons|" + request.param("movie_id");
            std::unique_lock lock(mutex_);
            released_.wait(lock, [&] { return !held_.contains(key); });
            const auto found = pages_.find(key);
            if (found == pages_.end())
                return Reply{404, "no such page", "text/plain"};
            return json(found->second);
        });
    }
    ~PagedPortal() { release(""); }

    // `key` is "genre|page", or "seasons|<series id>".
    void page(const std::string& key, std::string body)
    {
        std::lock_guard lock(mutex_);
        pages_[key] = std::move(body);
    }
    void hold(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        held_.insert(key);
    }
    // "" releases every page.
    void release(const std::string& key)
    {
        {
            std::lock_guard lock(mutex_);
            if (key.empty())
                held_.clear();
            else
                held_.erase(key);
        }
        released_.notify_all();
    }
    std::vector<testsupport::LoopbackServer::Request> withAction(const std::string& action) const
    {
        std::vector<testsupport::LoopbackServer::Request> found;
        for (const auto& request : server.requests())
            if (request.param("action") == action)
                found.push_back(request);
        return found;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, std::string> pages_;
    std::set<std::string> held_;
};

// Keeps every playlist handed to the film player while installed.
class PlaylistRecorder {
public:
    PlaylistRecorder()
    {
        FilmPlayerHandOver::setOpener([this](std::unique_ptr<orvane::MOVPlaylistInfo> playlist, ui::ViewController*) {
            played.push_back(std::move(playlist));
        });
    }
    ~PlaylistRecorder() { FilmPlayerHandOver::setOpener({}); }
    std::vector<std::unique_ptr<orvane::MOVPlaylistInfo>> played;
};

} // namespace vodtest
