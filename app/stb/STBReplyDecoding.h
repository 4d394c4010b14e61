#pragma once

#include "app/stb/STBProtocol.h"

#include "platform/json/Decoding.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <variant>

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
    using Outcome = std::variant<T, std::exception_ptr>;
    auto future = QtConcurrent::run([body = std::move(body)]() mutable -> Outcome {
        try {
            return Outcome(std::in_place_index<0>, decodeReply<T>(std::move(body)));
        } catch (...) {
            return Outcome(std::in_place_index<1>, std::current_exception());
        }
    });
    Outcome outcome = co_await future;
    if (outcome.index() == 1)
        std::rethrow_exception(std::get<1>(outcome));
    co_return std::move(std::get<0>(outcome));
}

} // namespace STB
