#pragma once

#include <concepts>

namespace platform::sql {
class Database;
}

// A database request a screen can observe through Query: a value compared by its parameters,
// whose fetch reads from an open connection and may throw the database's error.
template <typename R>
concept Queryable = std::equality_comparable<R> && std::copyable<R> && requires(const R& request, platform::sql::Database& db) {
    typename R::Value;
    { request.fetch(db) } -> std::same_as<typename R::Value>;
};
