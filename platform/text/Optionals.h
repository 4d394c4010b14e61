#pragma once

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

namespace platform::text {

// The value, or a POSIX ENODATA error "Invalid/Empty data." when there is none.
template <typename T>
T unwrap(std::optional<T> value)
{
    if (!value)
        throw std::system_error(ENODATA, std::generic_category(), "Invalid/Empty data.");
    return std::move(*value);
}

// `whenTrue`, `whenFalse` or `whenAbsent` after an optional flag.
template <typename T>
T select(const std::optional<bool>& flag, T whenTrue, T whenFalse, T whenAbsent)
{
    if (!flag)
        return whenAbsent;
    return *flag ? std::move(whenTrue) : std::move(whenFalse);
}

} // namespace platform::text
