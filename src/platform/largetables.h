#pragma once

#include <cstddef>
#include <memory>

// Storage for the large tables one archiving builds and drops (megabytes of entries, references
// and lookups for a large tree): each time they are written to pages the system has to hand out
// afresh, and one page fault per 4 KB costs more than the writing. Blocks of at least 2 MB are
// mapped on their own and asked to be backed by huge pages where the system allows it (one fault
// per 2 MB); smaller ones come from the heap. For threads that may wait on the system, never the
// GUI thread: a huge page may be made by compacting memory first.
namespace platform {

namespace largetables {

constexpr std::size_t hugePageBytes = std::size_t(2) << 20;

// At least `bytes`, in a mapping of its own aligned to a huge page; throws std::bad_alloc when
// the system has no room, as the heap's allocator does.
void *allocate(std::size_t bytes);
void release(void *block, std::size_t bytes);

} // namespace largetables

template <typename T> struct LargeTableAllocator
{
    using value_type = T;

    LargeTableAllocator() = default;
    template <typename U> LargeTableAllocator(const LargeTableAllocator<U> &) { }

    T *allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes >= largetables::hugePageBytes)
            return static_cast<T *>(largetables::allocate(bytes));
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T *block, std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes >= largetables::hugePageBytes)
            largetables::release(block, bytes);
        else
            std::allocator<T>().deallocate(block, count);
    }

    template <typename U> bool operator==(const LargeTableAllocator<U> &) const { return true; }
};

} // namespace platform
