/*
 * Answers as two kinds of live source on one loopback server, so that a sync can run without a
 * network. Both routes choose the answer by the action parameter and give 404 for an action they
 * do not know. The caller's function runs in the middle of the account's stream request, which
 * lets a test stop a sync at that point.
 */
#pragma once

#include "tests/support/LoopbackServer.h"

#include <functional>

namespace storagetest {

// An Xtream account at "/player_api.php" and a set-top-box portal under "/c/" on one loopback
// server, each with one live channel. The account's live streams wait for `streamsHeld`.
inline void serveLiveSources(testsupport::LoopbackServer& server, std::function<void()> beforeStreams)
{
    using Reply = testsupport::LoopbackServer::Reply;
    // The function is captured by value, because the route is used after this call has returned.
    server.route("GET", "/player_api.php", [beforeStreams](const testsupport::LoopbackServer::Request& request) {
        Reply r;
        r.contentType = "application/json";
        const std::string action = request.param("action");
        if (action == "get_live_categories")
            r.body = R"([{"category_id":"1","category_name":"News","parent_id":0}])";
        else if (action == "get_live_streams") {
            // Runs before the body is filled in, so a function that blocks keeps the client
            // waiting for its streams while the categories are already answered. It must have a
            // target: calling an empty std::function throws.
            beforeStreams();
            r.body = R"([{"num":1,"name":"One","stream_type":"live","stream_id":11,"category_id":"1"}])";
        } else
            r.status = 404;
        return r;
    });
    // The token from the handshake is not checked by the other actions, so they answer in any
    // order.
    server.route("GET", "/c/portal.php", [](const testsupport::LoopbackServer::Request& request) {
        Reply r;
        r.contentType = "application/json";
        const std::string action = request.param("action");
        if (action == "handshake")
            r.body = R"({"js":{"token":"T0K3N"}})";
        else if (action == "get_genres")
            r.body = R"({"js":[{"id":"3","title":"News"}]})";
        else if (action == "get_all_channels")
            r.body = R"({"js":{"total_items":1,"max_page_items":14,"selected_item":0,"cur_page":0,"data":[)"
                     R"({"id":"1","name":"One","cmd":"ffmpeg http://s/one","tv_genre_id":"3","number":"1"}]}})";
        else
            r.status = 404;
        return r;
    });
}

} // namespace storagetest
