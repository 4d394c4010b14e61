#pragma once

#include "platform/json/Decoding.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <variant>

namespace XTC::detail {

// Decodes a reply body as T on a worker thread, so a list of tens of thousands of entries never
// stalls the event loop; the decoder's error is rethrown here unchanged. The parsed document is
// gone before the result comes back.
template <typename T>
QCoro::Task<T> decodeOffThread(QByteArray body, platform::json::KeyDecoding keys)
{
    using Outcome = std::variant<T, std::exception_ptr>;
    QFuture<Outcome> decoding = QtConcurrent::run([body = std::move(body), keys]() mutable -> Outcome {
        try {
            return Outcome(std::in_place_index<0>, platform::json::decode<T>(std::move(body), keys));
        } catch (...) {
            return Outcome(std::in_place_index<1>, std::current_exception());
        }
    });
    Outcome outcome = co_await decoding;
    if (outcome.index() == 1)
        std::rethrow_exception(std::get<1>(outcome));
    co_return std::move(std::get<0>(outcome));
}

} // namespace XTC::detail
