#pragma once

#include "platform/concurrency/RunOffThread.h"
#include "platform/json/Decoding.h"

#include <QByteArray>
#include <QCoroTask>

namespace XTC::detail {

// Decodes a reply body as T on a worker thread, so a list of tens of thousands of entries never
// stalls the event loop; the decoder's error is rethrown here unchanged. The parsed document is
// gone before the result comes back.
template <typename T>
QCoro::Task<T> decodeOffThread(QByteArray body, platform::json::KeyDecoding keys)
{
    return platform::concurrency::runOffThread(
        [body = std::move(body), keys]() mutable { return platform::json::decode<T>(std::move(body), keys); });
}

} // namespace XTC::detail
