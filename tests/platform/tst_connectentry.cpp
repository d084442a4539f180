#include "platform/assertion.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class EntrySender : public QObject
{
    Q_OBJECT

signals:
    void changed(int number, const QString &text);
};

// Records what each of its members received; fail() throws as a slip in a slot would.
class EntryReceiver : public QObject
{
public:
    void takeBoth(int number, const QString &text) { received = { number, text }; }
    void takeNumber(int number) { received = { number }; }
    void takeNothing() { received = { QStringLiteral("nothing") }; }
    void fail(int) { PZAssert(false, QStringLiteral("broken slot")); }

    QVariantList received;
};

enum class EntryDelivery { FromTheEventLoop, WithinAGuardedCall };

// Emits the way a delivery comes: queued, so the event loop enters the slot, or at once from
// within our own guarded code, as a widget our code changed emits. Answers whether the code
// that emitted carried on to its end.
bool emitChanged(EntrySender &sender, EntryDelivery delivery, int number, const QString &text)
{
    if (delivery == EntryDelivery::WithinAGuardedCall)
        return platform::guardedCall("outer", [&] { emit sender.changed(number, text); });
    bool emitted = false;
    QTimer::singleShot(0, &sender, [&] {
        emit sender.changed(number, text);
        emitted = true;
    });
    return QTest::qWaitFor([&] { return emitted; });
}

class tst_ConnectEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { platform::clearCaughtFailure(); }

    // The slot gets as many of the signal's leading arguments as it takes, however it is
    // entered: a member of the context object or a function object.
    void slotReceivesTheLeadingArguments_data()
    {
        QTest::addColumn<EntryDelivery>("delivery");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QVariantList>("expected");
        const QVariantList both { 7, QStringLiteral("seven") };
        const QVariantList number { 7 };
        const QVariantList nothing { QStringLiteral("nothing") };
        for (const auto &[name, delivery] :
            { std::pair { "event loop", EntryDelivery::FromTheEventLoop },
                std::pair { "guarded call", EntryDelivery::WithinAGuardedCall } }) {
            QTest::addRow("%s: member with both", name) << delivery << 0 << both;
            QTest::addRow("%s: member with the first", name) << delivery << 1 << number;
            QTest::addRow("%s: member with none", name) << delivery << 2 << nothing;
            QTest::addRow("%s: function object", name) << delivery << 3 << number;
            QTest::addRow("%s: signal found at run time", name) << delivery << 4 << nothing;
        }
    }
    void slotReceivesTheLeadingArguments()
    {
        QFETCH(EntryDelivery, delivery);
        QFETCH(int, slot);
        QFETCH(QVariantList, expected);
        EntrySender sender;
        EntryReceiver receiver;
        switch (slot) {
        case 0:
            platform::connectEntry(
                "test", &sender, &EntrySender::changed, &receiver, &EntryReceiver::takeBoth);
            break;
        case 1:
            platform::connectEntry(
                "test", &sender, &EntrySender::changed, &receiver, &EntryReceiver::takeNumber);
            break;
        case 2:
            platform::connectEntry(
                "test", &sender, &EntrySender::changed, &receiver, &EntryReceiver::takeNothing);
            break;
        case 3:
            platform::connectEntry("test", &sender, &EntrySender::changed, &receiver,
                [&receiver](int number) { receiver.takeNumber(number); });
            break;
        default:
            platform::connectEntry("test", &sender, QMetaMethod::fromSignal(&EntrySender::changed),
                &receiver, [&receiver] { receiver.takeNothing(); });
        }
        QVERIFY(emitChanged(sender, delivery, 7, QStringLiteral("seven")));
        QCOMPARE(receiver.received, expected);
        QVERIFY(!platform::hasCaughtFailure());
    }

    // A slot that throws is reported with where it was connected; the sender's other
    // receivers still hear the signal and the code that emitted carries on.
    void throwIsReportedAndTheSenderCarriesOn_data()
    {
        QTest::addColumn<EntryDelivery>("delivery");
        QTest::addColumn<bool>("foundAtRunTime");
        for (const bool foundAtRunTime : { false, true }) {
            const char *signal = foundAtRunTime ? "signal found at run time" : "signal";
            QTest::addRow("%s from the event loop", signal)
                << EntryDelivery::FromTheEventLoop << foundAtRunTime;
            QTest::addRow("%s within a guarded call", signal)
                << EntryDelivery::WithinAGuardedCall << foundAtRunTime;
        }
    }
    void throwIsReportedAndTheSenderCarriesOn()
    {
        QFETCH(EntryDelivery, delivery);
        QFETCH(bool, foundAtRunTime);
        EntrySender sender;
        EntryReceiver failing;
        EntryReceiver listening;
        if (foundAtRunTime)
            platform::connectEntry("failing slot", &sender,
                QMetaMethod::fromSignal(&EntrySender::changed), &failing,
                [&failing] { failing.fail(0); });
        else
            platform::connectEntry(
                "failing slot", &sender, &EntrySender::changed, &failing, &EntryReceiver::fail);
        platform::connectEntry("listening slot", &sender, &EntrySender::changed, &listening,
            &EntryReceiver::takeNumber);
        QStringList reported;
        const platform::CaughtFailureHandler previous = platform::setCaughtFailureHandler(
            [&reported](const QString &reason) { reported.append(reason); });
        const bool carriedOn = emitChanged(sender, delivery, 3, {});
        platform::setCaughtFailureHandler(previous);
        QVERIFY(carriedOn);
        QCOMPARE(listening.received, QVariantList { 3 });
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().startsWith(QStringLiteral("failing slot (")),
            qPrintable(reported.first()));
        QVERIFY(reported.first().endsWith(QStringLiteral(": broken slot")));
        QVERIFY(platform::hasCaughtFailure());
        platform::clearCaughtFailure();
    }

    // The connection lives as long as its context: once the context is gone, the signal no
    // longer reaches the slot.
    void contextGoneEndsTheConnection_data()
    {
        QTest::addColumn<bool>("foundAtRunTime");
        QTest::newRow("signal") << false;
        QTest::newRow("signal found at run time") << true;
    }
    void contextGoneEndsTheConnection()
    {
        QFETCH(bool, foundAtRunTime);
        EntrySender sender;
        auto receiver = std::make_unique<EntryReceiver>();
        bool called = false;
        if (foundAtRunTime)
            platform::connectEntry("test", &sender, QMetaMethod::fromSignal(&EntrySender::changed),
                receiver.get(), [&called] { called = true; });
        else
            platform::connectEntry("test", &sender, &EntrySender::changed, receiver.get(),
                [&called] { called = true; });
        receiver.reset();
        QVERIFY(emitChanged(sender, EntryDelivery::WithinAGuardedCall, 1, {}));
        QVERIFY(!called);
    }

    // What relays a signal found at run time ends with its sender: a context that outlives
    // many senders keeps nothing of them.
    void senderGoneLeavesNoRelay()
    {
        EntryReceiver receiver;
        for (int sender = 0; sender < 3; ++sender) {
            EntrySender gone;
            platform::connectEntry(
                "test", &gone, QMetaMethod::fromSignal(&EntrySender::changed), &receiver, [] {});
        }
        QTRY_VERIFY(receiver.children().isEmpty());
    }
};

} // namespace

Q_DECLARE_METATYPE(EntryDelivery)

QTEST_GUILESS_MAIN(tst_ConnectEntry)
#include "tst_connectentry.moc"
