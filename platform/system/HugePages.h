#pragma once

#include <cstddef>

namespace platform::system {

// Asks the kernel to back the whole pages inside a large buffer with huge pages before it is first
// written: filling a hundred megabytes otherwise takes tens of thousands of page faults, each
// costly on a virtual machine. A hint only: where the kernel has none to give, nothing changes.
// Buffers below a few huge pages are left alone.
void adviseHugePages(void* data, std::size_t bytes);

} // namespace platform::system
