#include "platform/guard.h"

#include <QTest>

#include <stdexcept>

using platform::Guard;
using platform::GuardLocker;

namespace {

class tst_Guard : public QObject
{
    Q_OBJECT

private slots:
    // An update within an update locks the guard again: the outer one's update is still under
    // way when the inner one ends, so what comes back to it then is still ignored.
    void innerLockerLeavesTheOuterOneLocked()
    {
        Guard guard;
        {
            const GuardLocker outer(guard);
            {
                const GuardLocker inner(guard);
                QVERIFY(guard.isLocked());
            }
            QVERIFY(guard.isLocked());
        }
        QVERIFY(!guard.isLocked());
    }

    void throwLeavesTheGuardAsItFoundIt()
    {
        Guard guard;
        const GuardLocker outer(guard);
        try {
            const GuardLocker inner(guard);
            throw std::runtime_error("failed update");
        } catch (const std::runtime_error &) { }
        QVERIFY(guard.isLocked());
    }
};

} // namespace

QTEST_MAIN(tst_Guard)
#include "tst_guard.moc"
