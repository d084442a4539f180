#include "platform/largetables.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace platform::largetables {

namespace {

std::size_t mappedBytes(std::size_t bytes)
{
    return (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
}

} // namespace

// Mapped with a huge page's worth to spare, and what lies before the first boundary and after
// the block given back: the system places huge pages at their own alignment only.
void *allocate(std::size_t bytes)
{
    const std::size_t size = mappedBytes(bytes);
    void *mapped = mmap(
        nullptr, size + hugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned
        = (start + hugePageBytes - 1) & ~(std::uintptr_t(hugePageBytes) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::size_t after = start + size + hugePageBytes - (aligned + size); after > 0)
        munmap(reinterpret_cast<void *>(aligned + size), after);
    void *block = reinterpret_cast<void *>(aligned);
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void release(void *block, std::size_t bytes)
{
    munmap(block, mappedBytes(bytes));
}

} // namespace platform::largetables
