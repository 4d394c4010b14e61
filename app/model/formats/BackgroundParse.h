#pragma once

#include "app/model/PlaylistDecodeResult.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace model {

// Runs a parse on the thread pool and resumes the awaiting coroutine with its result or error.
// (QFuture would wrap our exceptions in QUnhandledException, so they travel by hand.)
template <typename Parse>
QCoro::Task<PlaylistDecodeResult> parseInBackground(Parse parse)
{
    struct Outcome {
        PlaylistDecodeResult result;
        std::exception_ptr error;
    };
    // The future is a named local: GCC 12 destroys temporaries of a co_await expression twice.
    auto work = [parse = std::move(parse)]() {
        Outcome out;
        try {
            out.result = parse();
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;
    };
    QFuture<Outcome> future = QtConcurrent::run(std::move(work));
    Outcome outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(outcome.result);
}

} // namespace model
