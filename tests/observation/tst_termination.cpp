/*
 * Checks that performWithDisabledTerminationReason runs its block once when it has a reason, and
 * that a null reason fails an assertion before the block is reached.
 */
#include "observation/termination.h"
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"

#include <QTest>

namespace {

class tst_Termination : public QObject
{
    Q_OBJECT

private slots:
    void terminationFormRunsTheBlock();
};

void tst_Termination::terminationFormRunsTheBlock()
{
    int runs = 0;
    PZTermination::performWithDisabledTerminationReason(
        QStringLiteral("Saving"), [&runs] { ++runs; });
    QCOMPARE(runs, 1);
    const QString failure = testkit::assertionFailureOf([&runs] {
        PZTermination::performWithDisabledTerminationReason(QString(), [&runs] { ++runs; });
    });
    QCOMPARE(failure, QStringLiteral("Invalid parameter not satisfying: reason"));
    // Still 1 from the first call, which shows that the failed assertion kept the second block
    // from running.
    QCOMPARE(runs, 1);
}

} // namespace

QTEST_MAIN(tst_Termination)
#include "tst_termination.moc"
