#include "platform/bulkstorage.h"

#include <QTest>

#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// An object of a size the components of a tree have, which tells whether its bytes still hold
// what it was made with.
struct Item
{
    explicit Item(int number) { values.fill(number); }
    bool holds(int number) const
    {
        for (const int value : values) {
            if (value != number)
                return false;
        }
        return true;
    }
    std::array<int, 90> values;
};

class TestBulkStorage : public QObject
{
    Q_OBJECT

private slots:
    // Objects made from a storage lie in its blocks while they have room, then on the heap; each
    // keeps its bytes however long it lives, after the storage too, and goes back from any
    // thread.
    void objectsOutliveTheStorageAndGoFromAnyThread_data();
    void objectsOutliveTheStorageAndGoFromAnyThread();
};

void TestBulkStorage::objectsOutliveTheStorageAndGoFromAnyThread_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("room"); // the objects the storage is made for
    QTest::newRow("within the blocks") << 20'000 << 20'000;
    QTest::newRow("past the blocks") << 30'000 << 10'000;
    QTest::newRow("no storage") << 1'000 << 0;
}

void TestBulkStorage::objectsOutliveTheStorageAndGoFromAnyThread()
{
    QFETCH(int, count);
    QFETCH(int, room);
    // The storage made in two parts, as two threads make a tree's.
    auto storage = room > 0 ? std::make_unique<BulkStorage>(std::size_t(room) * 200) : nullptr;
    if (storage) {
        BulkStorage second(std::size_t(room) * 200);
        storage->writeAhead();
        second.writeAhead();
        storage->append(std::move(second));
        QVERIFY(storage->bytesLeft() >= std::size_t(room) * 400);
    }
    std::vector<std::shared_ptr<Item>> items;
    for (int number = 0; number < count; ++number) {
        items.push_back(
            std::allocate_shared<Item>(BulkStorage::Allocator<Item>(storage.get()), number));
        QCOMPARE(reinterpret_cast<std::uintptr_t>(items.back().get()) % alignof(Item), 0u);
    }
    if (storage && room >= count)
        QVERIFY(storage->bytesLeft() < std::size_t(room) * 400 - std::size_t(count) * sizeof(Item));
    storage.reset();
    // Every other object goes on another thread, the rest here, each block with its last one.
    std::vector<std::shared_ptr<Item>> elsewhere;
    for (int number = 0; number < count; number += 2)
        elsewhere.push_back(std::exchange(items[number], nullptr));
    std::thread([held = std::move(elsewhere)]() mutable { held.clear(); }).join();
    for (int number = 1; number < count; number += 2)
        QVERIFY(items[number]->holds(number));
    items.clear();
}

} // namespace

QTEST_MAIN(TestBulkStorage)
#include "tst_bulkstorage.moc"
