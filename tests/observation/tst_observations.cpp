/*
 * Checks how observations are filed under an owner and a context, and how they end: by removal of
 * the context or with the owner. A recording cancellable shows the order and number of
 * cancellations, while real observations of a test node show who still hears changes. The last
 * test takes each way of delivery in turn and lets an observer throw, to see that the failure is
 * reported and goes no further than that observer. Reports are caught by a handler that replaces
 * the global one, so each test that sets it must put the previous one back.
 */
#include "kvo_testmodel.h"

#include "observation/keypathobservation.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/guardedcall.h"
#include "platform/notificationcenter.h"
#include "support/testkit/assertionfailure.h"

#include <QScopeGuard>
#include <QTest>

#include <stdexcept>

namespace {

// Records the order in which cancellables are cancelled, and how often.
class CountingCancellable : public PZCancellable
{
public:
    // The log is borrowed, so it must exist for as long as cancel can be called.
    CountingCancellable(QStringList *log, QString name)
        : m_log(log)
        , m_name(std::move(name))
    { }
    // Logs every call, even when already cancelled, so that a repeated cancellation shows up in
    // the log.
    void cancel() override
    {
        m_log->append(m_name);
        m_cancelled = true;
    }
    bool isCancelled() const override { return m_cancelled; }

private:
    QStringList *m_log;
    QString m_name;
    bool m_cancelled = false;
};

// Contexts are told apart by address. Both variables hold 0, yet they are two contexts.
const char FirstContext = 0;
const char SecondContext = 0;

// The ways the kit delivers a change or a notification to an observer.
enum Delivery {
    BlockDelivery,
    DelegateDelivery,
    KeyPathDelivery,
    NotificationDelivery,
    DelayedDelivery,
};

// An observer that fails each time it hears something, and counts the times.
class FailingObserver : public QObject
{
public:
    int failures = 0;
    // Counts before it throws, since nothing after the throw would run.
    void fail()
    {
        ++failures;
        throw std::runtime_error("observer failed");
    }
    // Has the parameters of a delegate method, so that its address can be passed as a selector.
    void failAsDelegate(PZDelegateObservation *, const QVariantMap &) { fail(); }
};

class ObservationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cancelsInOrderOfAddition();
    void contextsAreIndependent();
    void nullContextIsRefused();
    void keyPathsMakeOneObservationEach();
    void ownerReleasesItsObservations();
    void failingObserverLeavesTheSender_data();
    void failingObserverLeavesTheSender();
};

void ObservationsTest::cancelsInOrderOfAddition()
{
    QObject owner;
    QStringList log;
    auto first = std::make_shared<CountingCancellable>(&log, QStringLiteral("first"));
    addObservation(&owner, first, &FirstContext);
    addObservation(&owner, std::make_shared<CountingCancellable>(&log, QStringLiteral("second")),
        &FirstContext);
    // The same object may be filed twice. It is not merged with the first entry: the context holds
    // three, and the object is cancelled twice, once in each of its places.
    addObservation(&owner, first, &FirstContext);
    QCOMPARE(observationsForContext(&owner, &FirstContext).size(), 3);

    removeAllObservationsForContext(&owner, &FirstContext);
    QCOMPARE(log,
        (QStringList {
            QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("first") }));
    QVERIFY(observationsForContext(&owner, &FirstContext).isEmpty());

    // An empty context cancels nothing.
    removeAllObservationsForContext(&owner, &FirstContext);
    QCOMPARE(log.size(), 3);
}

void ObservationsTest::contextsAreIndependent()
{
    QObject owner;
    KvoTestNode node;
    int first = 0, second = 0;
    addObservationWithObject(
        &owner, &node, QStringLiteral("value"), 0,
        [&](PZBlockObservation *, const QVariantMap &) { ++first; }, &FirstContext);
    addObservationWithObject(
        &owner, &node, QStringLiteral("value"), 0,
        [&](PZBlockObservation *, const QVariantMap &) { ++second; }, &SecondContext);
    // Both observations have the same owner, node and key path and differ only in context, so the
    // change below must reach the second alone.
    removeAllObservationsForContext(&owner, &FirstContext);
    node.setValue(1);
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
    removeAllObservationsForContext(&owner, &SecondContext);
}

void ObservationsTest::nullContextIsRefused()
{
    QObject owner;
    // The observation is null as well, but the failure reported is the one about the context.
    const QString failure
        = testkit::assertionFailureOf([&] { addObservation(&owner, nullptr, nullptr); });
    QCOMPARE(failure, QStringLiteral("Invalid parameter not satisfying: context != NULL"));
}

void ObservationsTest::keyPathsMakeOneObservationEach()
{
    QObject owner;
    KvoTestNode node;
    QStringList heard;
    const auto block = [&](PZBlockObservation *observation, const QVariantMap &) {
        heard.append(observation->keyPath());
    };
    // An empty list of key paths is accepted and files nothing.
    addObservationWithObject(&owner, &node, QStringList(), 0, block, &FirstContext);
    QVERIFY(observationsForContext(&owner, &FirstContext).isEmpty());

    addObservationWithObject(&owner, &node,
        QStringList { QStringLiteral("value"), QStringLiteral("items"), QStringLiteral("child") },
        0, block, &FirstContext);
    QCOMPARE(observationsForContext(&owner, &FirstContext).size(), 3);
    node.setValue(1);
    node.setItems({});
    // With options 0 a block observation hears each change once. The child was never set, so it is
    // not in the list.
    QCOMPARE(heard, (QStringList { QStringLiteral("value"), QStringLiteral("items") }));

    // This copy shares ownership, so the observations can still be asked for their state after the
    // context has let go of them.
    const QList<PZCancellablePtr> filed = observationsForContext(&owner, &FirstContext);
    removeAllObservationsForContext(&owner, &FirstContext);
    for (const PZCancellablePtr &observation : filed)
        QVERIFY(observation->isCancelled());
    node.setValue(2);
    QCOMPARE(heard.size(), 2);
}

void ObservationsTest::ownerReleasesItsObservations()
{
    QStringList reports;
    // The handler is global and refers to a local list, so it must be replaced again before this
    // function returns.
    const auto previous
        = platform::setCaughtFailureHandler([&](const QString &reason) { reports.append(reason); });
    KvoTestNode node;
    std::weak_ptr<PZCancellable> weak;
    {
        // The owner lives only in this block; the node outlives it.
        QObject owner;
        addObservationWithObject(
            &owner, &node, QStringLiteral("value"), 0,
            [](PZBlockObservation *, const QVariantMap &) {}, &FirstContext);
        // A weak pointer does not keep the observation alive, so it shows whether the owner was
        // the last to hold it.
        weak = observationsForContext(&owner, &FirstContext).first();
    }
    // Restored before the checks, because a failed check returns from the function at once.
    platform::setCaughtFailureHandler(previous);
    // Released with the owner, and reported as left uncancelled.
    QVERIFY(weak.expired());
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().startsWith(QStringLiteral("Observation is not cancelled: ")));
    // The node still exists and changes once more; this must not reach the released observation.
    node.setValue(1);
}

void ObservationsTest::failingObserverLeavesTheSender_data()
{
    // The enumeration travels as an int, which test data can hold without a metatype declaration.
    QTest::addColumn<int>("delivery");
    QTest::newRow("block") << int(BlockDelivery);
    QTest::newRow("delegate") << int(DelegateDelivery);
    QTest::newRow("key path") << int(KeyPathDelivery);
    QTest::newRow("notification") << int(NotificationDelivery);
    QTest::newRow("delayed") << int(DelayedDelivery);
}

// An observer that fails is reported; the object that announced the change goes on, the
// observers after the failing one still hear it, and so does the failing one the next time.
void ObservationsTest::failingObserverLeavesTheSender()
{
    QFETCH(int, delivery);
    QStringList reports;
    const auto previous
        = platform::setCaughtFailureHandler([&](const QString &reason) { reports.append(reason); });
    // A guard rather than a closing call, because a failed check leaves the function early and the
    // handler would then outlive the list it writes to.
    const auto restore = qScopeGuard([&] {
        platform::setCaughtFailureHandler(previous);
        platform::clearCaughtFailure();
    });
    QObject owner;
    KvoTestNode node;
    KvoTestNode child;
    node.setChild(&child);
    platform::NotificationCenter center;
    const QString notification = QStringLiteral("changed");
    FailingObserver failing;
    // Declared after the objects that are observed and that observe, so it runs before they are
    // destroyed. The guard above runs after that, so reports made while cancelling still find
    // their list.
    const auto cancel = qScopeGuard([&owner] {
        removeAllObservationsForContext(&owner, &FirstContext);
        removeAllObservationsForContext(&owner, &SecondContext);
    });
    int heard = 0;
    const auto hear = [&heard](PZBlockObservation *, const QVariantMap &) { ++heard; };
    const auto fail = [&failing](PZBlockObservation *, const QVariantMap &) { failing.fail(); };
    const QString value = QStringLiteral("value");
    switch (delivery) {
    case BlockDelivery:
        // The failing observer is filed before the one that counts, here and in the other cases,
        // so a failure that stopped the delivery would leave the count behind.
        addObservationWithObject(&owner, &node, value, 0, fail, &FirstContext);
        addObservationWithObject(&owner, &node, value, 0, hear, &SecondContext);
        break;
    case DelegateDelivery:
        addObservationWithObject(&owner, &node, value, 0, &failing,
            PZDelegateObservation::selector(&FailingObserver::failAsDelegate), &FirstContext);
        addObservationWithObject(&owner, &node, value, 0, hear, &SecondContext);
        break;
    case KeyPathDelivery:
        // The failing observation reaches the child through the node, while the counting one
        // observes the child directly. A change of the child's value therefore concerns both.
        addObservation(&owner,
            PZKeyPathObservation::observationWithObject(&node, QStringLiteral("child.value"), 0,
                [&failing](PZKeyPathObservation *, const QVariantMap &) { failing.fail(); }),
            &FirstContext);
        addObservationWithObject(&owner, &child, value, 0, hear, &SecondContext);
        break;
    case NotificationDelivery:
        addObservationWithCenter(
            &owner, &center, notification, nullptr,
            [&failing](
                PZNotificationObservation *, const platform::Notification &) { failing.fail(); },
            &FirstContext);
        addObservationWithCenter(
            &owner, &center, notification, nullptr,
            [&heard](PZNotificationObservation *, const platform::Notification &) { ++heard; },
            &SecondContext);
        break;
    case DelayedDelivery:
        // Delayed observers are not called within the setter, so their results have to be waited
        // for.
        addObservationWithObject(
            &owner, &node, value, PZDelayedObservingOption, fail, &FirstContext);
        addObservationWithObject(
            &owner, &node, value, PZDelayedObservingOption, hear, &SecondContext);
        break;
    }

    // The second round shows that a failure does not end the observation. The values 1 and 2
    // differ, so each round is a real change.
    for (int round = 1; round <= 2; ++round) {
        const int heardBefore = heard;
        const int failuresBefore = failing.failures;
        bool senderWentOn = false;
        // An exception that escaped the sender would skip the assignment and be swallowed here, so
        // it shows up as a failed check and does not break off the test.
        try {
            if (delivery == NotificationDelivery)
                center.post(notification, &node);
            else if (delivery == KeyPathDelivery)
                child.setValue(round);
            else
                node.setValue(round);
            senderWentOn = true;
        } catch (...) { }
        QVERIFY(senderWentOn);
        // These checks run the event loop until they hold or time out, which the delayed delivery
        // needs; for the others they hold at once.
        QTRY_VERIFY(heard > heardBefore);
        QTRY_VERIFY(failing.failures > failuresBefore);
        // Compared with the number of failures and not with the round, since a key path
        // observation hears one change twice, before and after, and so can fail twice in a round.
        QCOMPARE(reports.size(), failing.failures);
        // The report closes with the text of the exception that was thrown.
        QVERIFY2(reports.last().endsWith(QStringLiteral(": observer failed")),
            qPrintable(reports.last()));
    }
}

} // namespace

QTEST_GUILESS_MAIN(ObservationsTest)
#include "tst_observations.moc"
