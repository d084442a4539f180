/*
 * Hands out memory for many objects by moving an offset through large blocks, and from the heap
 * when no block has room. A pointer to the block before each object lets deallocate() work without
 * the storage, even after it is destroyed. Whoever drops a block's last hold, an object or the
 * storage, frees it. The count of holds is atomic but `used` is not, so allocations from one
 * storage must not overlap.
 */
#include "platform/bulkstorage.h"

#include "platform/largetables.h"

#include <atomic>
#include <new>

namespace platform {

namespace {

// Each object follows the block it lies in (none: the heap), at the alignment of any object.
constexpr std::size_t alignment = alignof(std::max_align_t);
constexpr std::size_t headerBytes = alignment;
constexpr std::size_t blockBytes = largetables::hugePageBytes;
constexpr std::size_t pageBytes = 4096;

constexpr std::size_t aligned(std::size_t bytes)
{
    return (bytes + alignment - 1) & ~(alignment - 1);
}

} // namespace

struct BulkStorage::Block
{
    // One for each object in it, and one while the storage hands out from it.
    std::atomic<std::size_t> holds { 1 };
    std::size_t used = 0;

    void release() noexcept
    {
        // fetch_sub() gives the count before the subtraction, so 1 means this was the last hold.
        if (holds.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        this->~Block();
        largetables::release(this, blockBytes);
    }
};

namespace {

// Where the first object of a block lies, past the block's own record.
constexpr std::size_t firstObject = aligned(sizeof(BulkStorage::Block));

} // namespace

BulkStorage::BulkStorage(std::size_t bytes)
{
    constexpr std::size_t room = blockBytes - firstObject;
    const std::size_t count = (bytes + room - 1) / room;
    m_blocks.reserve(count);
    for (std::size_t made = 0; made < count; ++made) {
        void *memory = largetables::allocate(blockBytes);
        auto *block = new (memory) Block;
        block->used = firstObject;
        m_blocks.push_back(block);
    }
}

void BulkStorage::writeAhead()
{
    // Touches the pages now so that later allocations need not wait for them to be mapped. The
    // zeros could overwrite objects, so this must run before any is allocated from these blocks.
    for (std::size_t at = m_current; at < m_blocks.size(); ++at) {
        auto *page = reinterpret_cast<volatile char *>(m_blocks[at]);
        for (std::size_t offset = pageBytes; offset < blockBytes; offset += pageBytes)
            page[offset] = 0;
    }
}

void BulkStorage::append(BulkStorage &&other)
{
    // Blocks before m_current have lost the storage's hold and may be freed already, so they are
    // not taken over.
    m_blocks.insert(m_blocks.end(), other.m_blocks.begin() + std::ptrdiff_t(other.m_current),
        other.m_blocks.end());
    other.m_blocks.clear();
    other.m_current = 0;
}

BulkStorage::~BulkStorage()
{
    for (std::size_t at = m_current; at < m_blocks.size(); ++at)
        m_blocks[at]->release();
}

void *BulkStorage::allocate(BulkStorage *storage, std::size_t bytes)
{
    // An object too large even for an empty block goes straight to the heap; the loop would
    // otherwise give up every block in search of room.
    const std::size_t size = headerBytes + aligned(bytes);
    if (size > blockBytes - firstObject)
        storage = nullptr;
    for (; storage && storage->m_current < storage->m_blocks.size(); ++storage->m_current) {
        Block *block = storage->m_blocks[storage->m_current];
        if (block->used + size <= blockBytes) {
            char *at = reinterpret_cast<char *>(block) + block->used;
            block->used += size;
            block->holds.fetch_add(1, std::memory_order_relaxed);
            *reinterpret_cast<Block **>(at) = block;
            return at + headerBytes;
        }
        // Full: the storage hands out no more from it.
        block->release();
    }
    char *at = static_cast<char *>(::operator new(size));
    *reinterpret_cast<Block **>(at) = nullptr;
    return at + headerBytes;
}

void BulkStorage::deallocate(void *object) noexcept
{
    char *at = static_cast<char *>(object) - headerBytes;
    if (Block *block = *reinterpret_cast<Block **>(at))
        block->release();
    else
        ::operator delete(at);
}

// An upper bound for objects: headers and rounding come out of it, and a block's tail is given up
// once an object does not fit.
std::size_t BulkStorage::bytesLeft() const
{
    std::size_t left = 0;
    for (std::size_t at = m_current; at < m_blocks.size(); ++at)
        left += blockBytes - m_blocks[at]->used;
    return left;
}

} // namespace platform
