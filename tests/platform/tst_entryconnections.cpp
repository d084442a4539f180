#include "platform/entryconnections.h"
#include "platform/guardedcall.h"

#include <QTest>

#include <memory>
#include <optional>

namespace {

class WatchedSender : public QObject
{
    Q_OBJECT

signals:
    void moved();
    void resized();
};

// Counts the deliveries of each signal it connects.
class Watcher : public QObject
{
public:
    platform::EntryConnections connections;
    int moves = 0;
    int resizes = 0;

    void watch(WatchedSender *sender, bool foundAtRunTime)
    {
        if (foundAtRunTime) {
            connections.connectOnce("test", sender, QMetaMethod::fromSignal(&WatchedSender::moved),
                this, [this] { ++moves; });
        } else {
            connections.connectOnce(
                "test", sender, &WatchedSender::moved, this, [this] { ++moves; });
        }
        connections.connectOnce(
            "test", sender, &WatchedSender::resized, this, [this] { ++resizes; });
    }
};

// A signal connected by its member pointer, or found at run time by its meta-method.
void addSignalKinds()
{
    QTest::addColumn<bool>("foundAtRunTime");
    QTest::newRow("signal") << false;
    QTest::newRow("signal found at run time") << true;
}

// Destroys its children in its own destructor, as a widget does, before QObject's destructor
// would end the connections that reach it.
class ChildrenFirst : public QObject
{
public:
    ~ChildrenFirst() override
    {
        const QObjectList children = this->children();
        qDeleteAll(children);
    }
};

class WidgetLikeOwner : public ChildrenFirst
{
public:
    platform::EntryConnections connections;
};

class tst_EntryConnections : public QObject
{
    Q_OBJECT

private slots:
    void init() { platform::clearCaughtFailure(); }

    // Each signal of a sender is connected once however often it is asked for; the same signal
    // of another sender, and another signal of the same sender, are connections of their own.
    void eachSignalOfASenderIsConnectedOnce_data() { addSignalKinds(); }
    void eachSignalOfASenderIsConnectedOnce()
    {
        QFETCH(bool, foundAtRunTime);
        WatchedSender first;
        WatchedSender second;
        Watcher watcher;
        for (int times = 0; times < 3; ++times) {
            watcher.watch(&first, foundAtRunTime);
            watcher.watch(&second, foundAtRunTime);
        }
        emit first.moved();
        emit second.moved();
        emit first.resized();
        QCOMPARE(watcher.moves, 2);
        QCOMPARE(watcher.resizes, 1);
    }

    // Letting go of a sender ends its connections and no other's; asked for again, they are
    // made again. A sender that was destroyed is forgotten: one made afterwards is connected.
    void lettingGoOfASender_data() { addSignalKinds(); }
    void lettingGoOfASender()
    {
        QFETCH(bool, foundAtRunTime);
        WatchedSender kept;
        WatchedSender left;
        Watcher watcher;
        watcher.watch(&kept, foundAtRunTime);
        watcher.watch(&left, foundAtRunTime);
        watcher.connections.disconnect(&left);
        emit left.moved();
        emit left.resized();
        emit kept.moved();
        QCOMPARE(watcher.moves, 1);
        QCOMPARE(watcher.resizes, 0);
        watcher.watch(&left, foundAtRunTime);
        emit left.moved();
        QCOMPARE(watcher.moves, 2);

        auto destroyed = std::make_unique<WatchedSender>();
        watcher.watch(destroyed.get(), foundAtRunTime);
        destroyed = std::make_unique<WatchedSender>();
        watcher.watch(destroyed.get(), foundAtRunTime);
        emit destroyed->resized();
        QCOMPARE(watcher.resizes, 1);

        // One made at the very address of one that was destroyed.
        std::optional<WatchedSender> place;
        place.emplace();
        watcher.watch(&*place, foundAtRunTime);
        place.reset();
        place.emplace();
        watcher.watch(&*place, foundAtRunTime);
        emit place->resized();
        QCOMPARE(watcher.resizes, 2);
    }

    // The connections end with their owner, a member of the object they reach: before a base
    // that destroys its children first (as a widget does) destroys a sender among them, which
    // then does not call back into an object that is no longer whole.
    void connectionsEndWithTheirOwner()
    {
        bool calledBack = false;
        {
            auto *owner = new WidgetLikeOwner;
            auto *child = new WatchedSender;
            child->setParent(owner);
            owner->connections.connectOnce(
                "test", child, &QObject::destroyed, owner, [&calledBack] { calledBack = true; });
            delete owner;
        }
        QVERIFY(!calledBack);
        QVERIFY(!platform::hasCaughtFailure());
    }
};

} // namespace

QTEST_GUILESS_MAIN(tst_EntryConnections)
#include "tst_entryconnections.moc"
