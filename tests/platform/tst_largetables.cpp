#include "platform/largetables.h"

#include <QTest>

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

class TestLargeTables : public QObject
{
    Q_OBJECT

private slots:
    // A table that grows past a huge page keeps what it held, in a block of its own placed where
    // the system can back it with huge pages; a small one comes from the heap as before.
    void growingTableKeepsItsContents();
    void largeBlocksLieOnHugePageBoundaries_data();
    void largeBlocksLieOnHugePageBoundaries();
};

void TestLargeTables::growingTableKeepsItsContents()
{
    std::vector<quint32, LargeTableAllocator<quint32>> table;
    constexpr quint32 count = 3'000'000; // 12 MB, grown a step at a time
    for (quint32 i = 0; i < count; ++i)
        table.push_back(i * 7);
    for (quint32 i = 0; i < count; i += 4099)
        QCOMPARE(table[i], i * 7);
    QCOMPARE(table.back(), (count - 1) * 7);
    auto moved = std::move(table);
    QCOMPARE(moved.size(), size_t(count));
    QCOMPARE(moved[count / 2], count / 2 * 7);
}

void TestLargeTables::largeBlocksLieOnHugePageBoundaries_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<bool>("aligned");
    QTest::newRow("below a huge page") << qsizetype(largetables::hugePageBytes - 1) << false;
    QTest::newRow("one huge page") << qsizetype(largetables::hugePageBytes) << true;
    QTest::newRow("between two") << qsizetype(largetables::hugePageBytes * 3 / 2) << true;
}

void TestLargeTables::largeBlocksLieOnHugePageBoundaries()
{
    QFETCH(qsizetype, bytes);
    QFETCH(bool, aligned);
    LargeTableAllocator<char> allocator;
    char *block = allocator.allocate(size_t(bytes));
    QVERIFY(block);
    if (aligned)
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % largetables::hugePageBytes, 0u);
    block[0] = 1;
    block[bytes - 1] = 2;
    QCOMPARE(block[0] + block[bytes - 1], 3);
    allocator.deallocate(block, size_t(bytes));
}

} // namespace

QTEST_MAIN(TestLargeTables)
#include "tst_largetables.moc"
