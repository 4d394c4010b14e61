// libFuzzer entry: any reply body of an Xtream portal must decode as each reply kind or fail with
// DecodingError, a live stream list must turn into channels or fail the same way, and any body
// is either a refused account's object or not.
#include "app/xtream/XTCCategory.h"
#include "app/xtream/XTCCredential.h"
#include "app/xtream/XTCDecoder.h"
#include "app/xtream/XTCInfo.h"
#include "app/xtream/XTCLiveStream.h"
#include "app/xtream/XTCReplyDecoding.h"
#include "app/xtream/XTCSerie.h"
#include "app/xtream/XTCSeriesInfo.h"
#include "app/xtream/XTCVODInfo.h"
#include "app/xtream/XTCVodStream.h"
#include "platform/json/Decoding.h"
#include "platform/json/DecodingError.h"

#include <cstddef>
#include <cstdint>

namespace {

using platform::json::DecodingError;
using platform::json::KeyDecoding;

template <typename T>
void decodeAs(const QByteArray& body, KeyDecoding keys = KeyDecoding::ConvertFromSnakeCase)
{
    try {
        (void)platform::json::decode<T>(body, keys);
    } catch (const DecodingError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));

    try {
        const auto info = platform::json::decode<XTC::Info>(body, KeyDecoding::UseKeys);
        (void)info.userInfo.expirationDate();
        (void)info.userInfo.creationDate();
        (void)info.userInfo.toJson();
    } catch (const DecodingError&) {
    }
    decodeAs<QList<XTC::VodStream>>(body);
    decodeAs<QList<XTC::Serie>>(body);
    decodeAs<XTC::VODInfo>(body);
    decodeAs<XTC::SeriesInfo>(body);
    (void)XTC::detail::isRefusedAccount(body);

    // The channel list decoder, with the categories read from the same body when it holds them.
    QList<XTC::Category> categories;
    try {
        categories = platform::json::decode<QList<XTC::Category>>(body, KeyDecoding::ConvertFromSnakeCase);
    } catch (const DecodingError&) {
    }
    static const auto account = XTC::Credential::make(QStringLiteral("Fuzz"), QUrl(QStringLiteral("http://127.0.0.1:1/")),
                                                      QStringLiteral("user name"), QStringLiteral("p+ss/word"));
    platform::net::HttpResponse response;
    response.status = 200;
    response.headers = {{"ETag", "\"1\""}};
    try {
        (void)XTCDecoder::makeResult(account, categories, body, response);
    } catch (const DecodingError&) {
    }
    return 0;
}
