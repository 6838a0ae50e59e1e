#include "HugePages.h"

#include <cstdint>
#include <sys/mman.h>

void adviseHugePages(void* at, std::size_t size)
{
    // Only the whole huge pages inside the buffer: the advice is for whole pages.
    constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;
    const auto start = (reinterpret_cast<std::uintptr_t>(at) + HugePage - 1) & ~(HugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(at) + size) & ~(HugePage - 1);
    if (start < end)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
