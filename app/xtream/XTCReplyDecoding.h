#pragma once

#include "app/xtream/XTCError.h"

#include "platform/concurrency/RunOffThread.h"
#include "platform/json/Decoding.h"

#include <QByteArray>
#include <QCoroTask>

namespace XTC::detail {

// Whether the body is the account object a panel sends in place of any reply when it refuses
// the user name or password: "user_info" with "auth" 0.
bool isRefusedAccount(const QByteArray& body);

// Decodes a reply body as T; a body that does not decode but is a refused account's object
// throws XTCError::refusedCredentials instead of the decoder's words, which would tell the user
// nothing. Every other decoding error is rethrown unchanged.
template <typename T>
T decodeReply(QByteArray body, platform::json::KeyDecoding keys)
{
    try {
        return platform::json::decode<T>(body, keys);
    } catch (const platform::json::DecodingError&) {
        if (isRefusedAccount(body))
            throw XTCError::refusedCredentials();
        throw;
    }
}

// decodeReply on a worker thread, so a list of tens of thousands of entries never stalls the
// event loop. The parsed document is gone before the result comes back.
template <typename T>
QCoro::Task<T> decodeOffThread(QByteArray body, platform::json::KeyDecoding keys)
{
    return platform::concurrency::runOffThread(
        [body = std::move(body), keys]() mutable { return decodeReply<T>(std::move(body), keys); });
}

} // namespace XTC::detail
