#include "platform/system/HugePages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace platform::system {

void adviseHugePages(void* data, std::size_t bytes)
{
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    if (!data || bytes < 2 * hugePage)
        return;
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Only the pages wholly inside the buffer: the advice must not reach its neighbours' memory.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace platform::system
