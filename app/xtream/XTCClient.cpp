#include "app/xtream/XTCClient.h"

using platform::net::HttpClient;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using platform::net::QueryEncoder;

namespace XTC {

Client::Client(Credential credential, HttpClient http)
    : credential_(std::move(credential)), http_(std::move(http))
{
}

QUrl Client::url(const Parameters& parameters) const
{
    if (!credential_.serverURL.isValid() || credential_.serverURL.isEmpty())
        throw XTCError::brokenEndpoint();
    const QUrl endpoint = QueryEncoder::appendingPathSegment(credential_.serverURL, Wire::script);
    if (!endpoint.isValid())
        throw XTCError::brokenEndpoint();

    Parameters items{{Wire::username.toString(), credential_.username}, {Wire::password.toString(), credential_.password}};
    mergeKeepingNew(items, parameters);
    const QUrl address = QueryEncoder::withQueryItems(endpoint, queryItems(items));
    if (!address.isValid())
        throw XTCError::brokenEndpoint();
    return address;
}

QCoro::Task<HttpResponse> Client::fetch(HttpClient http, QUrl address, std::chrono::milliseconds timeout)
{
    HttpRequest request;
    request.url = std::move(address);
    request.timeout = timeout;
    request.maxBodyBytes = maxReplyBytes;
    co_return co_await http.send(std::move(request));
}

QCoro::Task<Info> Client::info() const
{
    const QUrl address = url(Parameters());
    const HttpResponse response = co_await fetch(http_, address, timeout_);
    co_return co_await detail::decodeOffThread<Info>(response.body, platform::json::KeyDecoding::UseKeys);
}

QCoro::Task<QMap<StreamType, QList<Category>>> Client::categories() const
{
    const Client self = *this; // the calls below outlive any guarantee about `this`
    QMap<StreamType, QList<Category>> result;
    QList<StreamType> failed;
    try {
        result.insert(StreamType::live, co_await self.request(GetLiveCategories{}));
    } catch (const std::exception&) {
        failed.append(StreamType::live);
    }
    try {
        result.insert(StreamType::movie, co_await self.request(GetVodCategories{}));
    } catch (const std::exception&) {
        failed.append(StreamType::movie);
    }
    try {
        result.insert(StreamType::series, co_await self.request(GetSeriesCategories{}));
    } catch (const std::exception&) {
        failed.append(StreamType::series);
    }
    if (!failed.isEmpty())
        throw XTCError::cannotGetCategories(failed);
    co_return result;
}

QCoro::Task<Client::LiveStreamsReply> Client::liveStreams(HttpClient session) const
{
    const QUrl address = url(GetAllLiveStreams{});
    LiveStreamsReply reply;
    reply.response = co_await fetch(std::move(session), address, timeout_);
    reply.body = std::move(reply.response.body);
    reply.response.body.clear();
    reply.streams = co_await detail::decodeOffThread<QList<LiveStream>>(
        reply.body, platform::json::KeyDecoding::ConvertFromSnakeCase);
    co_return reply;
}

} // namespace XTC
