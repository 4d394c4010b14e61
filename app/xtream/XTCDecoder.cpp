#include "app/xtream/XTCDecoder.h"

#include "app/xtream/XTCKeys.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

std::optional<QString> entityTag(const platform::net::HttpResponse& response)
{
    for (const auto& [name, value] : response.headers)
        if (name.compare(XTC::Wire::etagHeader, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    return std::nullopt;
}

} // namespace

XTCDecoder::XTCDecoder(platform::net::HttpClient http)
    : http_(std::move(http))
{
}

QCoro::Task<PlaylistDecodeResult> XTCDecoder::decode(XTC::Credential credential) const
{
    XTC::Client client(credential, http_);
    client.setTimeout(timeout_);
    const platform::net::HttpClient session = http_;

    const QList<XTC::Category> categories = co_await client.request(XTC::GetLiveCategories{});
    XTC::Client::LiveStreamsReply reply = co_await client.liveStreams(session);
    co_return co_await QtConcurrent::run(
        [credential = std::move(credential), categories, reply = std::move(reply)]() mutable {
            return makeResult(credential, categories, std::move(reply));
        });
}

PlaylistDecodeResult XTCDecoder::makeResult(const XTC::Credential& credential, const QList<XTC::Category>& categories,
                                            XTC::Client::LiveStreamsReply reply)
{
    PlaylistDecodeResult result;
    result.size = reply.body.size();
    result.etag = entityTag(reply.response);
    reply.body = QByteArray();

    const XTC::LiveStreamAddresses addresses(credential);
    const XTC::CategoryNames names(categories);
    result.channels.reserve(reply.streams.size());
    for (const XTC::LiveStream& stream : std::as_const(reply.streams))
        result.channels.append(stream.channel(addresses, names));
    return result;
}
