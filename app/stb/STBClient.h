#pragma once

#include "app/stb/STBChannel.h"
#include "app/stb/STBOrderedList.h"
#include "app/stb/STBPortal.h"
#include "app/stb/STBReplyDecoding.h"
#include "app/stb/STBRequests.h"
#include "app/stb/STBSession.h"

#include "platform/net/HttpClient.h"

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace STB {

struct Profile;

// The channel list with what the playlist keeps of its reply: the byte count and the entity tag.
struct AllChannelsReply {
    OrderedList<Channel> list;
    QByteArray body;
    platform::net::HttpResponse response;
};

// The client of one portal account, shared by reference by the screens that continue its work.
// The first request performs the handshake and keeps the bearer session for every later request;
// first requests that overlap wait for the one handshake under way instead of starting their own.
// A client lives on the thread whose event loop runs its coroutines; the session slot itself is
// guarded so that reading it from elsewhere is safe. Nothing is logged: MAC and token stay out
// of every message.
class Client : public std::enable_shared_from_this<Client> {
public:
    static std::shared_ptr<Client> create(Portal portal);

    // The longest handshake token taken, in bytes: real ones are a few dozen, and servers
    // refuse header lines past 8 KiB.
    static constexpr qsizetype maxTokenBytes = 4 * 1024;

    const Portal& portal() const { return portal_; }
    std::optional<Session> session() const;

    // Every request gives up when no byte arrives for this long.
    std::chrono::milliseconds requestTimeout() const { return timeout_; }
    void setRequestTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    // The HTTP request for one portal call: "portal.php" under the address, the parameters and
    // "action" as query items, the MAC cookie and the set-top-box user agent. Throws STBError
    // (brokenEndpoint, invalidMac).
    platform::net::HttpRequest urlRequest(Parameters parameters, const QString& action,
                                          const std::optional<Session>& session = std::nullopt) const;
    template <typename Request>
    platform::net::HttpRequest urlRequest(const Request& request,
                                          const std::optional<Session>& session = std::nullopt) const
    {
        return urlRequest(request.parameters(), request.action(), session);
    }

    // The handshake on no session; returns a new bearer session without storing it. Throws
    // STBError (tokenTooLarge, invalidSession) for a token no header can carry.
    QCoro::Task<Session> handshake() const;

    // One request on the given session (none: no authorisation), its reply taken from "js".
    template <typename Request>
    QCoro::Task<typename Request::Response> send(Request request, std::optional<Session> session) const
    {
        auto self = shared_from_this();
        auto fetching = self->fetch(urlRequest(request, session));
        const auto response = co_await fetching;
        auto decoding = decodeReplyOffThread<typename Request::Response>(response.body);
        auto reply = co_await decoding;
        co_return reply;
    }

    // What every user calls: the stored session, made first when there is none.
    template <typename Request>
    QCoro::Task<typename Request::Response> request(Request request)
    {
        auto self = shared_from_this();
        auto ensuring = self->ensureSession();
        const Session bearer = co_await ensuring;
        auto sending = self->send(std::move(request), bearer);
        auto reply = co_await sending;
        co_return reply;
    }

    // The genres (itv) or categories (vod, series) of the portal.
    QCoro::Task<QList<Genre>> genres(STBType type);
    QCoro::Task<Profile> profile(Session session) const;
    // "get_all_channels" on the given session, with the reply's bytes and response.
    QCoro::Task<AllChannelsReply> allChannels(Session session) const;

    // Sends the request and hands back the whole reply. Throws platform::net::HttpError.
    QCoro::Task<platform::net::HttpResponse> fetch(platform::net::HttpRequest request) const;

private:
    explicit Client(Portal portal);

    struct PendingHandshake;
    class HandshakeWait;
    QCoro::Task<Session> ensureSession();
    void storeSession(const Session& session);

    const Portal portal_;
    std::chrono::milliseconds timeout_{std::chrono::seconds(60)};
    mutable std::mutex sessionMutex_; // held for a read or a write only, never across traffic
    std::optional<Session> session_;
    std::shared_ptr<PendingHandshake> pending_;
};

} // namespace STB
