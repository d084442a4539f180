#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Storage for the many objects one thread makes at once (the components of a large tree, made
// on the GUI thread): blocks another thread maps and writes to beforehand, on huge pages where
// the system allows, so that the making thread meets neither fresh heap nor page faults. Each
// object's bytes go back from any thread; a block is unmapped once every object made in it has
// gone and the storage no longer hands out from it. Objects past the blocks come from the heap.
namespace platform {

class BulkStorage
{
public:
    // Maps blocks for at least `bytes` of objects; on a thread that may wait on the system,
    // never the GUI thread, as is writeAhead().
    explicit BulkStorage(std::size_t bytes);
    ~BulkStorage();
    BulkStorage(const BulkStorage &) = delete;
    BulkStorage &operator=(const BulkStorage &) = delete;

    // The bytes of one object, aligned for any object, from the blocks while they last and from
    // the heap after them; null storage takes them from the heap. Called on one thread at a time.
    static void *allocate(BulkStorage *storage, std::size_t bytes);
    // Gives back what allocate() handed out; from any thread.
    static void deallocate(void *object) noexcept;

    // Writes to each page of its blocks, so that none faults when an object is made in it.
    void writeAhead();
    // Takes the blocks of another storage after its own.
    void append(BulkStorage &&other);
    // What the blocks still have room for.
    std::size_t bytesLeft() const;

    // An allocator over a storage (or the heap, for none), for std::allocate_shared: the
    // storage must outlive the making of the objects only, not the objects.
    template <typename T> struct Allocator
    {
        using value_type = T;

        explicit Allocator(BulkStorage *from = nullptr)
            : storage(from)
        { }
        template <typename U>
        Allocator(const Allocator<U> &other)
            : storage(other.storage)
        { }

        T *allocate(std::size_t count)
        {
            return static_cast<T *>(BulkStorage::allocate(storage, count * sizeof(T)));
        }
        void deallocate(T *object, std::size_t) noexcept { BulkStorage::deallocate(object); }

        template <typename U> bool operator==(const Allocator<U> &other) const
        {
            return storage == other.storage;
        }

        BulkStorage *storage;
    };

    struct Block;

private:
    std::vector<Block *> m_blocks;
    std::size_t m_current = 0;
};

} // namespace platform
