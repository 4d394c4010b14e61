/*
 * Turns an account into a list of channels. It asks for the live categories first and then for the
 * raw stream list, so a failure on the categories ends the work before the large transfer starts.
 * Parsing and building the channels run off the calling thread, on data that the job owns.
 */
#include "app/xtream/XTCDecoder.h"

#include "app/xtream/XTCKeys.h"
#include "app/xtream/XTCReplyDecoding.h"

#include "platform/concurrency/RunOffThread.h"

namespace {

std::optional<QString> entityTag(const platform::net::HttpResponse& response)
{
    // Header names compare without regard to case, and the first match wins.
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
    // The account is copied here because the original is moved into the job below.
    XTC::Client client(credential, http_);
    client.setTimeout(timeout_);
    platform::net::HttpClient session = http_;

    auto askingCategories = client.request(XTC::GetLiveCategories{});
    QList<XTC::Category> categories = co_await askingCategories;
    auto fetchingStreams = client.fetchLiveStreams(std::move(session));
    XTC::Client::RawReply reply = co_await fetchingStreams;
    // The job captures no `this`, so the decoder need not outlive it; the account, categories and
    // reply all move in.
    auto converting = platform::concurrency::runOffThread(
        [credential = std::move(credential), categories = std::move(categories), reply = std::move(reply)] {
            try {
                return makeResult(credential, categories, reply.body, reply.response);
            } catch (const platform::json::DecodingError&) {
                // The raw fetch skips decoding, so a refusal shows up only as a body that is not a
                // stream list. The body is looked at again to tell the two apart; otherwise the
                // original decoding error goes on unchanged.
                if (XTC::detail::isRefusedAccount(reply.body))
                    throw XTC::XTCError::refusedCredentials();
                throw;
            }
        });
    PlaylistDecodeResult result = co_await converting;
    co_return result;
}

PlaylistDecodeResult XTCDecoder::makeResult(const XTC::Credential& credential, const QList<XTC::Category>& categories,
                                            const QByteArray& body, const platform::net::HttpResponse& response)
{
    PlaylistDecodeResult result;
    // Counts the bytes of the reply body, not the channels.
    result.size = body.size();
    result.etag = entityTag(response);

    const XTC::LiveStreamAddresses addresses(credential);
    const XTC::CategoryNames names(categories);
    const auto document = platform::json::Document::parse(body);
    const platform::json::Array streams(document.root(platform::json::KeyDecoding::ConvertFromSnakeCase));
    result.channels.reserve(streams.size());
    streams.forEach([&](const platform::json::Value& element) {
        // The list's size before the append serves as the channel's position: 0 for the first, 1
        // for the second. One element that fails to decode throws out of the loop and discards the
        // whole result.
        result.channels.append(XTC::LiveStream::decode(element).channel(addresses, names, int(result.channels.size())));
    });
    return result;
}
