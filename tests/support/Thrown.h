#pragma once

#include <optional>
#include <utility>

namespace testsupport {

// The error of type E that `f` throws; nothing when `f` returns. Any other exception goes on up
// (and fails the test). Expectations then sit after a check that the error was thrown, never in
// a catch block that nothing forces:
//     const auto error = thrown<HttpError>([&] { runTask(client.send(request)); });
//     ASSERT_TRUE(error);
//     EXPECT_EQ(error->kind(), HttpError::Kind::TooLarge);
template <typename E, typename F>
std::optional<E> thrown(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (const E& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace testsupport
