#include "platform/ui/collection/DiffableDataSource.h"

#include "platform/concurrency/RunOffThread.h"

namespace ui::diffing {

std::vector<bool> longestIncreasing(const std::vector<int>& values)
{
    // Patience sorting: tails[k] is the index of the smallest tail of an increasing run of
    // length k + 1; links walk one run back.
    const size_t n = values.size();
    std::vector<bool> kept(n, false);
    if (n == 0)
        return kept;
    std::vector<size_t> tails;
    std::vector<long> previous(n, -1);
    tails.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), values[i],
                                   [&values](size_t index, int value) { return values[index] < value; });
        if (it != tails.begin())
            previous[i] = long(*(it - 1));
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    for (long i = long(tails.back()); i >= 0; i = previous[size_t(i)])
        kept[size_t(i)] = true;
    return kept;
}

void release(std::shared_ptr<const void> snapshot)
{
    if (!snapshot || snapshot.use_count() > 1)
        return; // shared: its last holder frees it
    platform::concurrency::releaseOffThread(std::move(snapshot));
}

} // namespace ui::diffing
