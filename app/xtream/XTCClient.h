#pragma once

#include "app/xtream/XTCCredential.h"
#include "app/xtream/XTCError.h"
#include "app/xtream/XTCInfo.h"
#include "app/xtream/XTCReplyDecoding.h"
#include "app/xtream/XTCRequests.h"
#include "platform/net/HttpClient.h"

#include <QCoroTask>
#include <QMap>

#include <chrono>

namespace XTC {

// The client of one Xtream account. Every call is one GET of "player_api.php" under the
// server address with "username", "password" and, for a typed request, "action" and the
// request's parameters. The HTTP status is not judged: the body decides, so an error page fails
// as a JSON decoding error. Transport errors (HttpError, whose texts never hold the account),
// decoding errors (DecodingError) and XTCError reach the caller unchanged; nothing is retried,
// cached or logged. A client holds no state beyond the account, so copies are interchangeable
// and a running call never touches the client it was started from.
class Client {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{30000};
    // A live stream list of a large portal is tens of megabytes; anything far beyond is not a reply.
    static constexpr qint64 maxReplyBytes = 256LL * 1024 * 1024;

    explicit Client(Credential credential, platform::net::HttpClient http = platform::net::HttpClient());

    const Credential& credential() const { return credential_; }
    // The transfer time-out of every call: no byte for this long fails the call.
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    // The address of one call: the server address with "player_api.php" appended (one "/"),
    // its query replaced by "username", "password" and the parameters laid over them.
    // Throws XTCError::brokenEndpoint when no usable URL results.
    QUrl url(const Parameters& parameters) const;
    template <APIRequest R>
    QUrl url(const R& request) const
    {
        Parameters parameters = stringDictionary(request);
        parameters.insert(Wire::action.toString(), R::action.toString());
        return url(parameters);
    }

    // One typed request; the body decoded with the snake-case key rule.
    template <typename R>
        requires APIRequest<R> && APIResponse<R>
    QCoro::Task<typename R::Response> request(R request) const
    {
        QUrl address = url(request);
        auto fetching = fetch(http_, std::move(address), timeout_);
        platform::net::HttpResponse response = co_await fetching;
        auto decoding = detail::decodeOffThread<typename R::Response>(
            std::move(response.body), platform::json::KeyDecoding::ConvertFromSnakeCase);
        typename R::Response result = co_await decoding;
        co_return result;
    }

    // The account status: only "username" and "password", keys matched exactly.
    QCoro::Task<Info> info() const;

    // The live, film and series categories, asked one after another; when any fails,
    // XTCError::cannotGetCategories with the failed kinds and nothing else.
    QCoro::Task<QMap<StreamType, QList<Category>>> categories() const;

    // All live streams through the given HTTP client, with the raw body (for its byte count)
    // and the response (for its entity tag).
    struct LiveStreamsReply {
        QList<LiveStream> streams;
        QByteArray body;
        platform::net::HttpResponse response;
    };
    QCoro::Task<LiveStreamsReply> liveStreams(platform::net::HttpClient session) const;
    // The same request, the body left undecoded (the response's body is moved out to `body`),
    // for a caller that decodes it its own way.
    struct RawReply {
        QByteArray body;
        platform::net::HttpResponse response;
    };
    QCoro::Task<RawReply> fetchLiveStreams(platform::net::HttpClient session) const;

private:
    static QCoro::Task<platform::net::HttpResponse> fetch(platform::net::HttpClient http, QUrl address,
                                                          std::chrono::milliseconds timeout);

    Credential credential_;
    platform::net::HttpClient http_;
    std::chrono::milliseconds timeout_ = defaultTimeout;
};

} // namespace XTC
