// libFuzzer entry: any reply body of a set-top-box portal must decode as each reply kind or fail
// with DecodingError; what decodes must turn into channels, commands and pages without a fault.
#include "app/stb/STBChannel.h"
#include "app/stb/STBCommand.h"
#include "app/stb/STBGenre.h"
#include "app/stb/STBLink.h"
#include "app/stb/STBOrderedList.h"
#include "app/stb/STBPaging.h"
#include "app/stb/STBProfile.h"
#include "app/stb/STBReplyDecoding.h"
#include "app/stb/STBStream.h"
#include "app/stb/STBToken.h"
#include "platform/json/DecodingError.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

using platform::json::DecodingError;

// Turns a DecodingError into an empty optional, so the caller can go on and try the same body as
// the next reply kind. Any other exception passes through and ends the run as a finding.
template <typename T>
std::optional<T> decodeAs(const QByteArray& body)
{
    try {
        return STB::decodeReply<T>(body);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

template <typename Page>
void followPages(const Page& page)
{
    // A fresh paging takes the page twice, first as page 1 and then under the number the reply
    // itself claims, so the input decides what the second call and the page count work with.
    STB::Paging paging;
    paging.acceptPage(1, page);
    paging.acceptPage(page.curPage, page);
    (void)STB::Paging::pageCount(page.totalItems, page.maxPageItems);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));

    (void)decodeAs<STB::Token>(body);
    (void)decodeAs<STB::Profile>(body);
    if (const auto link = decodeAs<STB::Link>(body))
        (void)STB::urlFromCmd(link->cmd);

    // A body that is no genre list leaves this list empty, and the channels below are still
    // converted, then with titles made from no genres.
    const QList<STB::Genre> genres = decodeAs<QList<STB::Genre>>(body).value_or(QList<STB::Genre>());
    if (const auto channels = decodeAs<STB::OrderedList<STB::Channel>>(body)) {
        followPages(*channels);
        const auto titles = STB::Channel::genreTitles(genres);
        for (const STB::Channel& channel : channels->data) {
            (void)channel.channel(titles);
            (void)channel.toJsonObject();
        }
    }
    // The body is tried as streams whether or not it decoded as channels. The accessors are called
    // one by one because decoding alone would not run these conversions.
    if (const auto streams = decodeAs<STB::OrderedList<STB::Stream>>(body)) {
        followPages(*streams);
        for (const STB::Stream& stream : streams->data) {
            (void)stream.toJsonObject();
            (void)stream.bestRating();
            (void)stream.seasonNumber();
            (void)stream.episodeLabel(1);
            (void)stream.cmdURLString();
            (void)stream.genres();
            (void)stream.credits();
            (void)stream.durationText();
        }
    }
    return 0;
}
