/*
 * Talks to the account's server: it builds the address of a call, sends it with the shared limits
 * and hands the body to a decoder off the calling thread. The calls here go through `url` and then
 * `fetch`; they differ in the key rule and in whether the body is kept. Whatever a step throws
 * surfaces when the caller awaits the task.
 */
#include "app/xtream/XTCClient.h"

#include "platform/net/RequestDeadline.h"

using platform::net::HttpClient;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using platform::net::QueryEncoder;

namespace XTC {

Client::Client(Credential credential, HttpClient http)
    : credential_(std::move(credential)), http_(std::move(http))
{
    // Stream addresses carry both as path segments: every log of this process hides them.
    platform::net::rememberCredentials({credential_.username, credential_.password});
}

QUrl Client::url(const Parameters& parameters) const
{
    // Checked before the script name is appended, because appending to an empty address could
    // still give something that parses as a relative URL.
    if (!credential_.serverURL.isValid() || credential_.serverURL.isEmpty())
        throw XTCError::brokenEndpoint();
    const QUrl endpoint = QueryEncoder::appendingPathSegment(credential_.serverURL, Wire::script);
    if (!endpoint.isValid())
        throw XTCError::brokenEndpoint();

    Parameters items{{Wire::username.toString(), credential_.username}, {Wire::password.toString(), credential_.password}};
    // The account goes in first and the call's parameters are laid over it, so a parameter named
    // "username" or "password" would replace the account's own value.
    mergeKeepingNew(items, parameters);
    const QUrl address = QueryEncoder::withQueryItems(endpoint, queryItems(items));
    if (!address.isValid())
        throw XTCError::brokenEndpoint();
    return address;
}

// Static and given everything by value, so the transfer depends on no client object while it is
// suspended.
QCoro::Task<HttpResponse> Client::fetch(HttpClient http, QUrl address, std::chrono::milliseconds timeout)
{
    HttpRequest request;
    request.url = std::move(address);
    request.timeout = timeout;
    // A limit separate from the time-out above: that one ends a silent transfer, while a deadline
    // also bounds one that keeps trickling bytes.
    request.deadline = platform::net::requestDeadline(platform::net::ClientKind::xtream);
    request.maxBodyBytes = maxReplyBytes;
    auto sending = http.send(std::move(request));
    HttpResponse response = co_await sending;
    co_return response;
}

QCoro::Task<Info> Client::info() const
{
    QUrl address = url(Parameters());
    // The client and time-out are copied into the call before the first suspension; nothing after
    // it reads a member.
    auto fetching = fetch(http_, std::move(address), timeout_);
    HttpResponse response = co_await fetching;
    auto decoding = detail::decodeOffThread<Info>(std::move(response.body), platform::json::KeyDecoding::UseKeys);
    Info info = co_await decoding;
    co_return info;
}

QCoro::Task<QMap<StreamType, QList<Category>>> Client::categories() const
{
    const Client self = *this; // the calls below outlive any guarantee about `this`
    QMap<StreamType, QList<Category>> result;
    QList<StreamType> failed;
    try {
        auto live = self.request(GetLiveCategories{});
        QList<Category> list = co_await live;
        result.insert(StreamType::live, std::move(list));
    } catch (const XTCError& error) {
        // A refused account ends the whole call here with its own error, before the other two
        // kinds are asked. Any other failure is noted and the next kind is still tried.
        if (error.kind() == XTCError::Kind::refusedCredentials)
            throw;
        failed.append(StreamType::live);
    } catch (const std::exception&) {
        failed.append(StreamType::live);
    }
    try {
        auto movie = self.request(GetVodCategories{});
        QList<Category> list = co_await movie;
        result.insert(StreamType::movie, std::move(list));
    } catch (const std::exception&) {
        // From here on a refusal is noted like any other failure, so it is reported only as a
        // failed kind.
        failed.append(StreamType::movie);
    }
    try {
        auto series = self.request(GetSeriesCategories{});
        QList<Category> list = co_await series;
        result.insert(StreamType::series, std::move(list));
    } catch (const std::exception&) {
        failed.append(StreamType::series);
    }
    // One failure discards the lists that did arrive: with live and series loaded and film failed,
    // the caller gets an error naming only film.
    if (!failed.isEmpty())
        throw XTCError::cannotGetCategories(failed);
    co_return result;
}

QCoro::Task<Client::RawReply> Client::fetchLiveStreams(HttpClient session) const
{
    QUrl address = url(GetAllLiveStreams{});
    auto fetching = fetch(std::move(session), std::move(address), timeout_);
    HttpResponse response = co_await fetching;
    RawReply reply;
    reply.body = std::move(response.body);
    // A moved-from byte array has no promised content, so it is set empty before the response is
    // handed on.
    response.body = QByteArray();
    reply.response = std::move(response);
    co_return reply;
}

QCoro::Task<Client::LiveStreamsReply> Client::liveStreams(HttpClient session) const
{
    auto fetching = fetchLiveStreams(std::move(session));
    RawReply raw = co_await fetching;
    // Passed without a move, because the same bytes go into the reply once decoding is done.
    auto decoding = detail::decodeOffThread<QList<LiveStream>>(raw.body, platform::json::KeyDecoding::ConvertFromSnakeCase);
    LiveStreamsReply reply;
    reply.streams = co_await decoding;
    reply.body = std::move(raw.body);
    reply.response = std::move(raw.response);
    co_return reply;
}

} // namespace XTC
