/*
 * Checks when a change to an observed key path reaches a block or a member function, and in what
 * shape. The tests observe a local KvoTestNode, write to it and compare the change maps they
 * collected. Without the delay option a change arrives inside the write; with it the change waits
 * for the event loop, and changes still waiting are merged into one. An observation has to be
 * cancelled before it is destroyed, so the tests that keep one end by cancelling it, except where
 * the missing cancel is the subject.
 */
#include "kvo_testmodel.h"

#include "observation/blockobservation.h"
#include "observation/delegateobservation.h"
#include "observation/keyvaluechangeaccessors.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/value.h"
#include "support/testkit/assertionfailure.h"

#include <QTest>

using namespace platform;

namespace {

const QString Value = QStringLiteral("value");
const QString Items = QStringLiteral("items");

struct Received
{
    QList<QVariantMap> changes;
    // The block captures this object's address, so a Received must stay in place and outlive the
    // deliveries.
    PZBlockObservation::Block block()
    {
        return [this](PZBlockObservation *, const QVariantMap &change) { changes.append(change); };
    }
};

// Runs the event loop until nothing is queued any more (no time involved).
void drainEvents()
{
    // Later passes pick up what an earlier one queued, such as a change made by a receiver during
    // a delivery.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class Receiver : public QObject
{
    Q_OBJECT

public:
    void changed(PZDelegateObservation *observation, const QVariantMap &change)
    {
        // Kept to compare identity; the list does not own the observation.
        observations.append(observation);
        changes.append(change);
    }
    QList<PZDelegateObservation *> observations;
    QList<QVariantMap> changes;
};

class BlockObservationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data();
    void filters();
    void initialIsDeliveredDuringCreation();
    void delayedMergesSettings();
    void delayedChangeOutlivesTheOldObject();
    void delayedUnitesIndexes();
    void changeDuringDelayedDeliveryIsDeliveredNext();
    void cancelStopsEverything();
    void uncancelledObservationIsReported();
    void missingArguments();
    void delegateDelivers();
};

void BlockObservationTest::filters_data()
{
    // QTest requires the streamed type to match the column's, hence quint64(0) in the rows instead
    // of a plain 0, which is an int.
    QTest::addColumn<quint64>("options");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("delivered");

    QTest::newRow("none, equal value") << quint64(0) << "equal" << true;
    QTest::newRow("changed, equal value") << PZChangedObservingOption << "equal" << false;
    QTest::newRow("changed, other value") << PZChangedObservingOption << "other" << true;
    QTest::newRow("changed, to nil") << PZChangedObservingOption << "nil" << true;
    QTest::newRow("new alone, to nil") << quint64(1) << "nil" << true;
    QTest::newRow("old alone, equal value") << quint64(2) << "equal" << true;
    // Combining new and old (1 | 2 = 3) holds an equal value back, although old alone lets it
    // through in the row above.
    QTest::newRow("new old, equal value") << quint64(3) << "equal" << false;
    QTest::newRow("none, insertion") << quint64(0) << "insert" << true;
    QTest::newRow("changed, insertion") << PZChangedObservingOption << "insert" << true;
    QTest::newRow("setting only, insertion") << PZSettingOnlyObservingOption << "insert" << false;
    QTest::newRow("setting only, setting") << PZSettingOnlyObservingOption << "other" << true;
}

void BlockObservationTest::filters()
{
    QFETCH(quint64, options);
    QFETCH(QString, action);
    QFETCH(bool, delivered);

    KvoTestNode node;
    node.setValue(QStringLiteral("a"));
    Received received;
    const QString keyPath = action == QStringLiteral("insert") ? Items : Value;
    // The node already holds "a", so the equal action writes "a" over "a". That first write came
    // before the observation and must not be counted.
    auto observation
        = PZBlockObservation::observationWithObject(&node, keyPath, options, received.block());
    if (action == QStringLiteral("equal"))
        node.setValue(QStringLiteral("a"));
    else if (action == QStringLiteral("other"))
        node.setValue(QStringLiteral("b"));
    else if (action == QStringLiteral("nil"))
        node.setValue(QVariant());
    else
        node.insertItem(0, 1);
    QCOMPARE(received.changes.size(), delivered ? 1 : 0);
    observation->cancel();
}

void BlockObservationTest::initialIsDeliveredDuringCreation()
{
    KvoTestNode node;
    node.setValue(3);
    Received received;
    // No write follows and no event loop runs, so the one change can only come from the creation
    // call itself, carrying the current value 3.
    auto observation = PZBlockObservation::observationWithObject(&node, Value, 5, received.block());
    QCOMPARE(received.changes.size(), 1);
    QCOMPARE(PZKeyValueChangeKind(received.changes.first()), 1u);
    QCOMPARE(PZKeyValueChangeNew(received.changes.first()), QVariant(3));
    observation->cancel();
}

void BlockObservationTest::delayedMergesSettings()
{
    KvoTestNode node;
    node.setValue(QStringLiteral("a"));
    Received received;
    auto observation = PZBlockObservation::observationWithObject(
        &node, Value, PZDelayedObservingOption | 3, received.block());
    node.setValue(QStringLiteral("b"));
    node.setValue(QStringLiteral("c"));
    node.setValue(QStringLiteral("d"));
    // All three writes are still pending, as the event loop has not run since the first.
    QVERIFY(received.changes.isEmpty());

    QTRY_COMPARE(received.changes.size(), 1);
    // Gives a wrongly queued second delivery the chance to show up before the count is checked
    // again.
    drainEvents();
    QCOMPARE(received.changes.size(), 1);
    const QVariantMap &change = received.changes.first();
    QCOMPARE(PZKeyValueChangeKind(change), 1u);
    // The merged change spans all three writes: the old value of the first, "a", and the new value
    // of the last, "d". The values between, "b" and "c", are lost.
    QCOMPARE(PZKeyValueChangeOld(change), QVariant(QStringLiteral("a")));
    QCOMPARE(PZKeyValueChangeNew(change), QVariant(QStringLiteral("d")));
    observation->cancel();
}

// The old node of a pending change is dropped before the delivery: the change reads it as nil
// (under the address sanitizer, reading it would be a use after free).
void BlockObservationTest::delayedChangeOutlivesTheOldObject()
{
    KvoTestNode node;
    // On the heap, so that it can be deleted between the write that replaces it and the delivery.
    auto *old = new KvoTestNode;
    KvoTestNode replacement;
    node.setChild(old);
    QString described;
    QList<QVariantMap> changes;
    auto observation = PZBlockObservation::observationWithObject(&node, QStringLiteral("child"),
        PZDelayedObservingOption | 3, [&](PZBlockObservation *, const QVariantMap &change) {
            changes.append(change);
            // Described at delivery time, when the old node is already gone, so that building the
            // text also has to cope with it.
            described = describe(change);
        });
    node.setChild(&replacement);
    delete old;

    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(objectValue(PZKeyValueChangeOld(changes.first())), nullptr);
    // The entry reads as an invalid variant, not as a variant that holds a null node pointer.
    QVERIFY(!PZKeyValueChangeOld(changes.first()).isValid());
    QCOMPARE(objectValue(PZKeyValueChangeNew(changes.first())), &replacement);
    QVERIFY(described.contains(QStringLiteral("KvoTestNode")));
    observation->cancel();
}

void BlockObservationTest::delayedUnitesIndexes()
{
    KvoTestNode node;
    node.setItems({ 0, 1, 2, 3 });
    Received received;
    auto observation = PZBlockObservation::observationWithObject(
        &node, Items, PZDelayedObservingOption, received.block());
    // The first insertion gives 0, 1, 10, 2, 3 and the second appends 11 at index 5. Index 2 does
    // not move, so the united set is {2, 5} in the final list.
    node.insertItem(2, 10);
    node.insertItem(5, 11);
    QTRY_COMPARE(received.changes.size(), 1);
    QCOMPARE(PZKeyValueChangeKind(received.changes.first()), 2u);
    QCOMPARE(PZKeyValueChangeIndexes(received.changes.first()), IndexSet({ 2, 5 }));
    observation->cancel();
}

void BlockObservationTest::changeDuringDelayedDeliveryIsDeliveredNext()
{
    KvoTestNode node;
    QList<QVariant> newValues;
    auto observation = PZBlockObservation::observationWithObject(&node, Value,
        PZDelayedObservingOption | 1, [&](PZBlockObservation *, const QVariantMap &change) {
            newValues.append(PZKeyValueChangeNew(change));
            // Writes back on the first delivery only; without the condition each delivery would
            // cause another. The second value must arrive as a change of its own, neither lost nor
            // merged into the one being delivered.
            if (newValues.size() == 1)
                node.setValue(QStringLiteral("made by the receiver"));
        });
    node.setValue(QStringLiteral("first"));
    QTRY_COMPARE(newValues.size(), 2);
    QCOMPARE(newValues,
        (QList<QVariant> { QStringLiteral("first"), QStringLiteral("made by the receiver") }));
    observation->cancel();
}

void BlockObservationTest::cancelStopsEverything()
{
    KvoTestNode node;
    Received received;
    auto delayed = PZBlockObservation::observationWithObject(
        &node, Value, PZDelayedObservingOption, received.block());
    auto direct = PZBlockObservation::observationWithObject(&node, Value, 0, received.block());
    node.setValue(1);
    // Only the direct observation has delivered; the delayed one has its change pending when it is
    // cancelled below, and that change must be dropped.
    QCOMPARE(received.changes.size(), 1);
    delayed->cancel();
    direct->cancel();
    // A second cancel must do no harm.
    direct->cancel();
    QVERIFY(delayed->isCancelled() && direct->isCancelled());
    node.setValue(2);
    // Lets the event loop run, or a pending delivery that survived the cancel would go unnoticed.
    drainEvents();
    QCOMPARE(received.changes.size(), 1);
}

void BlockObservationTest::uncancelledObservationIsReported()
{
    QStringList reports;
    const auto previous
        = setCaughtFailureHandler([&](const QString &reason) { reports.append(reason); });
    {
        KvoTestNode node;
        Received received;
        // Left uncancelled on purpose. Declared last, it is destroyed first at the end of the
        // scope, while the node it observes is still alive.
        auto observation
            = PZBlockObservation::observationWithObject(&node, Value, 0, received.block());
    }
    // Restored before the checks: a failing check returns from the test, which would leave a
    // handler installed that refers to the dead local list.
    setCaughtFailureHandler(previous);
    QCOMPARE(reports.size(), 1);
    // The address differs from run to run, so only the text before and after it is compared.
    QVERIFY2(reports.first().startsWith(
                 QStringLiteral("Observation is not cancelled: <PZBlockObservation: 0x")),
        qPrintable(reports.first()));
    QVERIFY(reports.first().endsWith(QStringLiteral(", keyPath=value}")));
}

void BlockObservationTest::missingArguments()
{
    KvoTestNode node;
    Received received;
    // Runs the given function and hands back the text of the assertion it fails with. Each call
    // below leaves out one argument, and the text must name that one.
    const auto reason = testkit::assertionFailureOf;
    QCOMPARE(reason([&] {
        PZBlockObservation::observationWithObject(nullptr, Value, 0, received.block());
    }),
        QStringLiteral("Invalid parameter not satisfying: object"));
    QCOMPARE(reason([&] {
        PZBlockObservation::observationWithObject(&node, QString(), 0, received.block());
    }),
        QStringLiteral("Invalid parameter not satisfying: keyPath"));
    QCOMPARE(reason([&] { PZBlockObservation::observationWithObject(&node, Value, 0, {}); }),
        QStringLiteral("Invalid parameter not satisfying: block"));
}

void BlockObservationTest::delegateDelivers()
{
    KvoTestNode node;
    auto *receiver = new Receiver;
    auto observation = PZDelegateObservation::observationWithObject(&node, Items,
        PZSettingOnlyObservingOption | PZChangedObservingOption, receiver,
        PZDelegateObservation::selector(&Receiver::changed));

    // No setting-only filter here: the insertion is delivered; the equal setting is not.
    node.insertItem(0, 1);
    // The insertion already made the list { 1 }, so this setting changes nothing and is filtered
    // out.
    node.setItems({ 1 });
    QCOMPARE(receiver->changes.size(), 1);
    QCOMPARE(receiver->observations.first(), observation.get());

    // An observer that is gone receives nothing.
    delete receiver;
    // This value does differ and would be delivered to a living receiver; with the receiver
    // deleted, the write must simply pass.
    node.setItems({ 2 });
    observation->cancel();
    QVERIFY(observation->observer() == nullptr);
}

} // namespace

// No GUI is needed, but the delayed deliveries do need the core application's event loop.
QTEST_GUILESS_MAIN(BlockObservationTest)
#include "tst_blockobservation.moc"
