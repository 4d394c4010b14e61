#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

namespace platform::text {

// The element after the first occurrence of `element`; at the end, the first element when
// `loop` is set. Nothing when `element` does not occur. Channel switching steps with these.
template <typename Collection, typename T>
auto elementAfter(const Collection& items, const T& element, bool loop)
    -> std::optional<std::remove_cvref_t<decltype(*std::begin(items))>>
{
    const auto begin = std::begin(items);
    const auto end = std::end(items);
    auto it = std::find(begin, end, element);
    if (it == end)
        return std::nullopt;
    if (++it != end)
        return *it;
    if (loop)
        return *begin;
    return std::nullopt;
}

// The element before the first occurrence of `element`; at the start, the last element when
// `loop` is set. Nothing when `element` does not occur.
template <typename Collection, typename T>
auto elementBefore(const Collection& items, const T& element, bool loop)
    -> std::optional<std::remove_cvref_t<decltype(*std::begin(items))>>
{
    const auto begin = std::begin(items);
    const auto end = std::end(items);
    const auto it = std::find(begin, end, element);
    if (it == end)
        return std::nullopt;
    if (it != begin)
        return *std::prev(it);
    if (loop)
        return *std::prev(end);
    return std::nullopt;
}

// The element at `index` when the collection has it.
template <typename Collection>
auto elementAt(const Collection& items, qsizetype index) -> std::optional<std::remove_cvref_t<decltype(*std::begin(items))>>
{
    if (index < 0 || index >= qsizetype(std::size(items)))
        return std::nullopt;
    return *std::next(std::begin(items), index);
}

// Up to `count` elements in random order.
template <typename Collection>
auto randomElements(const Collection& items, std::size_t count) -> std::vector<std::remove_cvref_t<decltype(*std::begin(items))>>
{
    std::vector<std::remove_cvref_t<decltype(*std::begin(items))>> shuffled(std::begin(items), std::end(items));
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(std::random_device{}()));
    shuffled.resize(std::min(count, shuffled.size()));
    return shuffled;
}

// min(max(value, lower), upper): raised to the lower bound first, then lowered to the upper.
template <typename T>
T clamped(const T& value, const T& lower, const T& upper)
{
    return std::min(std::max(value, lower), upper);
}

} // namespace platform::text
