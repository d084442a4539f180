#include "connection/release.h"
#include "support/testkit/processmemory.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstring>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool heapReplaced = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool heapReplaced = true;
#else
constexpr bool heapReplaced = false;
#endif
#else
constexpr bool heapReplaced = false;
#endif

// Blocks of many pages (but below the size that gets a mapping of its own), written to, in
// runs of four: three of them can be freed, in two steps; the last one stays, so that the freed
// blocks never merge into the top of the heap and only a trim gives their pages back.
class FragmentedHeap
{
public:
    explicit FragmentedHeap(qsizetype bytes)
    {
        for (qsizetype i = 0; i < bytes / blockBytes; ++i) {
            void *block = std::malloc(blockBytes);
            std::memset(block, 0x5a, blockBytes);
            const qsizetype place = i % 4;
            m_blocks[place == 0 ? 0 : place == 3 ? 2 : 1].push_back(block);
        }
    }
    ~FragmentedHeap()
    {
        for (std::vector<void *> &blocks : m_blocks)
            release(blocks);
    }
    // A quarter of the heap, then half of it.
    void freeQuarter() { release(m_blocks[0]); }
    void freeHalf() { release(m_blocks[1]); }

private:
    static constexpr qsizetype blockBytes = 60000;
    static void release(std::vector<void *> &blocks)
    {
        for (void *block : blocks)
            std::free(block);
        blocks.clear();
    }
    std::vector<void *> m_blocks[3];
};

// Values that, each let go of, hand over the next, until told to stop: something is let go of in
// every release pass.
struct ReleaseStream
{
    qint64 trimsBefore = 0;
    PZFreedHeap freedHeap = PZFreedHeap::kept;
    bool keepComing = true;
    // Values let go of after a trim ran.
    int releasedAfterTrim = 0;
};

void handOverNext(const std::shared_ptr<ReleaseStream> &stream)
{
    PZReleaseTakenInPasses(
        [stream] {
            return std::vector<PZReleased> { PZReleased(new int(0), [stream](int *value) {
                delete value;
                if (PZHeapTrimCosts().trims > stream->trimsBefore)
                    ++stream->releasedAfterTrim;
                if (stream->keepComing)
                    handOverNext(stream);
            }) };
        },
        stream->freedHeap);
}

class TestRelease : public QObject
{
    Q_OBJECT

private slots:
    // Freed blocks that cannot merge into the top of the heap are given back too, and the trim
    // is counted for the benchmarks.
    void givesFreedHeapBack()
    {
#if !defined(__GLIBC__)
        QSKIP("The heap is trimmed with the GNU C library only");
#endif
        if (heapReplaced)
            QSKIP("The address sanitizer's heap is not the one trimmed");
        PZTrimHeap();
        constexpr qsizetype bytes = qsizetype(96) * 1024 * 1024;
        FragmentedHeap heap(bytes);
        heap.freeQuarter();
        heap.freeHalf();
        const PZHeapTrims first = PZHeapTrimCosts();
        const qint64 before = testkit::residentBytes();
        PZTrimHeap();
        QCOMPARE(PZHeapTrimCosts().trims, first.trims + 1);
        QVERIFY2(testkit::residentBytes() < before - bytes / 2,
            qPrintable(QStringLiteral("%1 MiB resident before the trim, %2 MiB after")
                           .arg(before >> 20)
                           .arg(testkit::residentBytes() >> 20)));
    }

    // Asks to give the heap back, made while values are still let go of (on the main thread in
    // passes, on the background queue, from another thread), make one trim, after all of them:
    // a trim holds the heap's locks, and the main thread freeing meanwhile would wait for it.
    void asksWhileReleasingMakeOneTrimAfterAll()
    {
        QTRY_VERIFY(!PZReleasePending());
        const qint64 before = PZHeapTrimCosts().trims;
        std::vector<qint64> trimsSeenAtRelease;
        const auto recorded = [&trimsSeenAtRelease] {
            return PZReleased(new int(0), [&trimsSeenAtRelease](int *value) {
                trimsSeenAtRelease.push_back(PZHeapTrimCosts().trims);
                delete value;
            });
        };
        std::vector<PZReleased> first;
        std::vector<PZReleased> second;
        for (int i = 0; i < 200; ++i) {
            first.push_back(recorded());
            second.push_back(recorded());
        }
        PZReleaseInPasses(std::move(first));
        PZReleaseInBackground(std::make_shared<int>(0));
        std::thread([] { PZGiveFreedHeapBackSoon(); }).join();
        PZReleaseTakenInPasses([&second] { return std::exchange(second, {}); });
        QVERIFY(PZReleasePending());

        QTRY_VERIFY(!PZReleasePending());
        PZWaitForBackgroundRelease();
        QCOMPARE(trimsSeenAtRelease.size(), std::size_t(400));
        QCOMPARE(trimsSeenAtRelease.back(), before);
        QCOMPARE(PZHeapTrimCosts().trims, before + 1);
    }

    // Passes let go of values a few milliseconds at a time, the event loop turning between
    // them: values that cost a tenth of a millisecond each go over several turns.
    void passesLetTheEventLoopTurn()
    {
        QTRY_VERIFY(!PZReleasePending());
        int turn = 0;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&turn] { ++turn; });
        turns.start(0);
        QSet<int> turnsSeen;
        std::vector<PZReleased> held;
        for (int i = 0; i < 100; ++i) {
            held.push_back(PZReleased(new int(0), [&](int *value) {
                turnsSeen.insert(turn);
                QElapsedTimer cost;
                cost.start();
                while (cost.nsecsElapsed() < 100'000) { }
                delete value;
            }));
        }
        PZReleaseInPasses(std::move(held));
        QTRY_VERIFY(!PZReleasePending());
        QVERIFY2(turnsSeen.size() > 1, "every value went in one turn of the event loop");
    }

    // Asks and releases that keep coming postpone the trim only so long: one runs while they
    // still come, and the releases go on after it.
    void trimIsNotPostponedForEver_data()
    {
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("releases");
        QTest::addColumn<PZFreedHeap>("freedHeap");
        QTest::newRow("asks keep coming") << true << false << PZFreedHeap::kept;
        QTest::newRow("asks keep coming while releases do") << true << true << PZFreedHeap::kept;
        QTest::newRow("releases that want the heap back keep coming")
            << false << true << PZFreedHeap::givenBack;
    }
    void trimIsNotPostponedForEver()
    {
        QFETCH(bool, asks);
        QFETCH(bool, releases);
        QFETCH(PZFreedHeap, freedHeap);
        QTRY_VERIFY(!PZReleasePending());
        const qint64 before = PZHeapTrimCosts().trims;
        QTimer asking;
        QObject::connect(&asking, &QTimer::timeout, [] { PZGiveFreedHeapBackSoon(); });
        if (asks) {
            asking.start(20);
            PZGiveFreedHeapBackSoon();
        }
        const auto stream = std::make_shared<ReleaseStream>(ReleaseStream { before, freedHeap });
        const auto stop = qScopeGuard([stream] { stream->keepComing = false; });
        if (releases)
            handOverNext(stream);
        // The longest wait is a second; the asks and releases go on all the while.
        QTRY_VERIFY_WITH_TIMEOUT(PZHeapTrimCosts().trims > before, 10000);
        if (releases)
            QTRY_VERIFY(stream->releasedAfterTrim > 0);
        QVERIFY(!asks || asking.isActive());
        asking.stop();
        stream->keepComing = false;
        QTRY_VERIFY(!PZReleasePending());
    }

    // A trim waits while values are still let go of: the main thread freeing would wait for it.
    // Only once it has waited its longest wait does it run while they go on.
    void trimWaitsWhileReleasesGoOnWithinItsLongestWait()
    {
        QTRY_VERIFY(!PZReleasePending());
        const qint64 before = PZHeapTrimCosts().trims;
        const auto stream = std::make_shared<ReleaseStream>(ReleaseStream { before });
        const auto stop = qScopeGuard([stream] { stream->keepComing = false; });
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        PZGiveFreedHeapBackSoon();
        handOverNext(stream);
        QTRY_VERIFY_WITH_TIMEOUT(PZHeapTrimCosts().trims > before, 10000);
        // The longest wait is a second, counted from the ask.
        QVERIFY2(sinceAsked.elapsed() >= 1000,
            qPrintable(QStringLiteral("the trim ran %1 ms after it was asked for, while values "
                                      "were still let go of")
                           .arg(sinceAsked.elapsed())));
        stream->keepComing = false;
        QTRY_VERIFY(!PZReleasePending());
    }

    // Small chunks are merged as they are freed, also after release passes have run: none is
    // kept apart for a merge that would hold the heap's lock for all of them at once.
    void smallChunksAreMergedAsTheyAreFreed()
    {
#if !defined(__GLIBC__)
        QSKIP("The heap is tuned with the GNU C library only");
#endif
        if (heapReplaced)
            QSKIP("The address sanitizer's heap is not the one tuned");
        PZMergeFreedChunksAtOnce();
        std::vector<PZReleased> held;
        for (int i = 0; i < 100; ++i)
            held.push_back(std::make_shared<int>(i));
        PZReleaseInPasses(std::move(held));
        QTRY_VERIFY(!PZReleasePending());
        // More than the per-thread cache of each size keeps.
        std::vector<void *> blocks;
        for (int i = 0; i < 1000; ++i)
            blocks.push_back(std::malloc(16 + 8 * (i % 8)));
        for (void *block : blocks)
            std::free(block);
        QCOMPARE(mallinfo2().fsmblks, std::size_t(0));
    }
};

} // namespace

QTEST_GUILESS_MAIN(TestRelease)
#include "tst_release.moc"
