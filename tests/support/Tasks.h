#pragma once

#include <QCoroTask>

#include <utility>

namespace testsupport {

// Runs a coroutine to completion on a nested event loop and returns its result (or rethrows).
template <typename T>
T runTask(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace testsupport
