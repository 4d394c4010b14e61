#pragma once

#include "app/stb/STBProtocol.h"

#include "platform/concurrency/RunOffThread.h"
#include "platform/json/Decoding.h"

#include <QByteArray>
#include <QCoroTask>

namespace STB {

// Every reply is an object whose "js" member holds the payload; keys are matched after the
// snake-case conversion ("total_items" fills totalItems). Throws platform::json::DecodingError.
template <typename T>
T decodeReply(QByteArray body)
{
    const auto document = platform::json::Document::parse(std::move(body));
    const platform::json::Object wrapper(document.root(platform::json::KeyDecoding::ConvertFromSnakeCase));
    return wrapper.decode<T>(Protocol::replyPayloadKey);
}

// The same on a worker thread, so a reply of tens of thousands of entries never stalls the
// event loop; the decoder's error is rethrown here unchanged.
template <typename T>
QCoro::Task<T> decodeReplyOffThread(QByteArray body)
{
    return platform::concurrency::runOffThread([body = std::move(body)]() mutable { return decodeReply<T>(std::move(body)); });
}

} // namespace STB
