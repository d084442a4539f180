#include "kvo_testmodel.h"

#include "observation/observations.h"
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"

#include <QTest>

namespace {

// Records the order in which cancellables are cancelled, and how often.
class CountingCancellable : public PZCancellable
{
public:
    CountingCancellable(QStringList *log, QString name)
        : m_log(log)
        , m_name(std::move(name))
    { }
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

const char FirstContext = 0;
const char SecondContext = 0;

} // namespace

class ObservationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cancelsInOrderOfAddition();
    void contextsAreIndependent();
    void nullContextIsRefused();
    void keyPathsMakeOneObservationEach();
    void ownerReleasesItsObservations();
};

void ObservationsTest::cancelsInOrderOfAddition()
{
    QObject owner;
    QStringList log;
    auto first = std::make_shared<CountingCancellable>(&log, QStringLiteral("first"));
    addObservation(&owner, first, &FirstContext);
    addObservation(&owner, std::make_shared<CountingCancellable>(&log, QStringLiteral("second")),
        &FirstContext);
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
    removeAllObservationsForContext(&owner, &FirstContext);
    node.setValue(1);
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
    removeAllObservationsForContext(&owner, &SecondContext);
}

void ObservationsTest::nullContextIsRefused()
{
    QObject owner;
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
    addObservationWithObject(&owner, &node, QStringList(), 0, block, &FirstContext);
    QVERIFY(observationsForContext(&owner, &FirstContext).isEmpty());

    addObservationWithObject(&owner, &node,
        QStringList { QStringLiteral("value"), QStringLiteral("items"), QStringLiteral("child") },
        0, block, &FirstContext);
    QCOMPARE(observationsForContext(&owner, &FirstContext).size(), 3);
    node.setValue(1);
    node.setItems({});
    QCOMPARE(heard, (QStringList { QStringLiteral("value"), QStringLiteral("items") }));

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
    const auto previous
        = platform::setCaughtFailureHandler([&](const QString &reason) { reports.append(reason); });
    KvoTestNode node;
    std::weak_ptr<PZCancellable> weak;
    {
        QObject owner;
        addObservationWithObject(
            &owner, &node, QStringLiteral("value"), 0,
            [](PZBlockObservation *, const QVariantMap &) {}, &FirstContext);
        weak = observationsForContext(&owner, &FirstContext).first();
    }
    platform::setCaughtFailureHandler(previous);
    // Released with the owner, and reported as left uncancelled.
    QVERIFY(weak.expired());
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().startsWith(QStringLiteral("Observation is not cancelled: ")));
    node.setValue(1);
}

QTEST_GUILESS_MAIN(ObservationsTest)
#include "tst_observations.moc"
