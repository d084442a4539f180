#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/release.h"
#include "connection/server.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
#include "connection/treepreparation.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/undomanager.h"
#include "ocellan_version.h"
#include "platform/assertion.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "support/testkit/ownconnection.h"
#include "support/testkit/testpaths.h"
#include "testpeer/peer.h"
#include "wire/messageframe.h"

#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>

// QTest::addColumn and QFETCH pass a value through QVariant, which needs the type known to the
// meta-type system. The macro has to stand at global scope, so it comes before the unnamed
// namespace opens.
Q_DECLARE_METATYPE(std::optional<wire::RefusalKind>)

namespace {

// The main window controller as far as the connection relies on it: owns every interface
// server until it reports its disconnect, keeps the ones that pass the version and identifier
// tests, and records each delegate call in order.
class ShellStandIn : public QObject, public PZServiceDelegate, public PZInterfaceServerDelegate
{
public:
    // Holds the servers that have not yet reported a disconnect. The fixture's server() reads the
    // first entry, so an emptied list makes server() and model() null at once, though the object
    // itself may still wait for its deferred deletion.
    QList<PZInterfaceServer *> servers;
    QList<PZInterfaceServer *> readyServers;
    // Tests compare this list whole or count entries in it. An entry is a word, sometimes followed
    // by a key or index, such as "info", "edit title" or "selected 6". Tests that care about a
    // later phase clear it first.
    QStringList events;
    // Set for a version that does not match, but not for a refused identifier, which is how the
    // tests tell the two refusals apart: both close the connection.
    bool versionWarningShown = false;
    // What a server looked like when it reported its disconnect.
    bool endedWithoutModel = false;
    // Read while the disconnect is being reported, after the model is gone, so it shows whether
    // the name outlives the model it came from.
    QString endedDisplayName;
    QVariantMap lastChange;
    // A QPointer, so a component that is destroyed after its edit reads as null here instead of
    // dangling.
    QPointer<PZInterfaceComponent> lastComponent;
    // The shell's undo: one recorded action per edit, dropped when the target refuses it.
    platform::UndoManager undoManager;
    // Joins an edit's serial to the undo action recorded for it. A refusal arrives later and names
    // the serial, so the right action can be dropped even when other edits were recorded in
    // between.
    QHash<quint64, quint64> undoActionsByEdit;
    PZEditRefusal lastRefusal;

    // Runs when the listener has a new connection. One that keepsOwnConnection() turns down gets
    // no interface server and is not listed. For the others the delegate is set within this same
    // call, before the event loop can go on to deliver what the target tells about itself.
    void serviceDidConnectServer(PZService *service, PZServer *server) override
    {
        if (!testkit::keepsOwnConnection(server, service->port()))
            return;
        auto *interfaceServer = new PZInterfaceServer(server);
        interfaceServer->setDelegate(this);
        servers.append(interfaceServer);
    }

    // The version is tested before the identifier, so a target that fails both shows the version
    // warning. closeConnection() reports the disconnect before it returns, so by the end of a
    // refusal the server has already left the servers list and is queued for deletion.
    void interfaceServerDidGetInfo(PZInterfaceServer *server) override
    {
        events.append(QStringLiteral("info"));
        if (!server->isVersionValid()) {
            versionWarningShown = true;
            server->closeConnection();
        } else if (!server->isBundleIdentifierValid()) {
            server->closeConnection();
        } else if (!readyServers.contains(server)) {
            // The information can come more than once over one connection, as
            // claimIsSetByItsOwnLookUpOnly() makes it do; the test for membership keeps the server
            // listed once.
            readyServers.append(server);
        }
    }

    // Records what the ended server looks like and then gives it up. The four conditions have to
    // be read here, during the report: afterwards the server leaves the list and is deleted, and
    // no test could ask it any more.
    void interfaceServerDidDisconnect(PZInterfaceServer *server) override
    {
        events.append(QStringLiteral("disconnect"));
        endedWithoutModel = !server->interface() && !server->isConnected()
            && server->interfaceComponentsByIndex().isEmpty() && !server->selectionMode();
        endedDisplayName = server->displayName();
        // Both do nothing once the connection has ended.
        server->refresh();
        // A nested call when the end began with closeConnection(). Were it to report the end a
        // second time, the tests that count one "disconnect" would fail.
        server->closeConnection();
        readyServers.removeAll(server);
        servers.removeAll(server);
        // The server is still on the call stack, in the code that reports its own end, so it
        // cannot be deleted here. Leaving both lists first keeps cleanup() from deleting it a
        // second time.
        server->deleteLater();
    }

    void interfaceServerDidEncounterError(PZInterfaceServer *, const platform::Error &) override
    {
        events.append(QStringLiteral("error"));
    }

    void interfaceServerDidRefreshInterface(PZInterfaceServer *) override
    {
        events.append(QStringLiteral("refresh"));
    }

    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *, PZInterfaceComponent *component) override
    {
        events.append(QStringLiteral("selected %1").arg(component->index()));
    }

    // Plays the shell's part in an edit: keeps the change for the test and records how to take it
    // back. The serial is the link that interfaceServerDidRefuseValueForKey() later uses to find
    // the same action.
    void interfaceServerDidChangeValueForKey(PZInterfaceServer *, const QString &key,
        const QVariantMap &change, PZInterfaceComponent *component, quint64 serial) override
    {
        events.append(QStringLiteral("edit %1").arg(key));
        lastChange = change;
        lastComponent = component;
        const QVariant old = change.value(platform::KeyValueChangeOldKey);
        // The key and the old value are captured as copies, since the change dictionary belongs to
        // the caller. An old value stored as the null object is turned back into no value before
        // it is written. For a title edited from "OK" to "Cancel", the action writes "OK".
        const quint64 action = undoManager.registerUndo(component, [component, key, old] {
            platform::setValue(component, platform::nilForNull(old), key);
        });
        undoActionsByEdit.insert(serial, action);
    }

    void interfaceServerDidRefuseValueForKey(PZInterfaceServer *, const QString &key,
        const QVariantMap &, PZInterfaceComponent *, quint64 serial,
        const PZEditRefusal &why) override
    {
        events.append(QStringLiteral("refused %1").arg(key));
        lastRefusal = why;
        // take() also forgets the serial, so the action is dropped once. Actions of accepted edits
        // have other serials and stay in place.
        undoManager.removeAction(undoActionsByEdit.take(serial));
    }
};

// Counts the changes observers hear of, by key path.
class ChangeCounter : public platform::KeyValueObserver
{
public:
    QStringList notified;
    // Keeps the key path alone, in the order of the notifications. A key reported twice appears
    // twice, so a comparison with a one-element list also proves that nothing was announced again.
    void observeValue(const QString &keyPath, QObject *, const QVariantMap &, void *) override
    {
        notified.append(keyPath);
    }
};

// The questions of one refresh in the order they are sent. Tests append this list to the commands
// they expect before it, so a reordering in the server fails here and in those tests.
const QStringList refreshCommands { QStringLiteral("get-image-resources"),
    QStringLiteral("get-sound-resources"), QStringLiteral("get-components") };

// Loads the file anew at each call and returns it by value, so a test may change its copy freely.
// Tests count on these indexes: 2 the window, 3 its view, 4 the button "OK", 5 the button's cell,
// 6 the text field, 7 the field's cell, 9 the layer and 11 the menu item "Open".
testpeer::Fixture windowFixture()
{
    return *testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json")));
}

// The titles of the tree, depth first, indented by level.
QStringList outline(const PZInterfaceTreeNodeList &nodes, int level = 0)
{
    QStringList lines;
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        // A component without a class or title leaves just the indentation: at level 1 the line is
        // two spaces, which malformedTreeKeepsWhatIsUsable() expects for its two children.
        lines.append(QString(level * 2, u' ') + node->component()->componentTitle());
        lines += outline(node->childNodes(), level + 1);
    }
    return lines;
}

// The same over the filtered lists: what the outline shows under a filter.
QStringList filteredOutline(const PZInterfaceTreeNodeList &nodes, int level = 0)
{
    QStringList lines;
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        lines.append(QString(level * 2, u' ') + node->component()->componentTitle());
        lines += filteredOutline(node->filteredNodes(), level + 1);
    }
    return lines;
}

// Gives component indexes the form they have inside a received message, so that a list can be
// compared whole, with its order.
QVariantList indexes(std::initializer_list<quint64> values)
{
    QVariantList list;
    for (quint64 value : values)
        list.append(value);
    return list;
}

// QtTest runs the private slots in the order they are declared; a slot ending in _data fills the
// table for the slot of the same name without it. The private helpers below share the fixture that
// init() builds anew for each test function and data row.
class InterfaceServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // init() and cleanup() run around each data row as well, so no row meets the connection, the
    // events or the model of the row before.
    void init();
    void cleanup();

    void sendsTheTypesTableFirst();
    void keepsOnlyValidTargets_data();
    void keepsOnlyValidTargets();
    void refreshAsksInOrderAndFillsTheModel();
    void sameTreeAgainChangesNothing();
    void sameTreeBytesAreNotDecodedAgain();
    void firstTreeBringsEveryFoldedTitle_data();
    void firstTreeBringsEveryFoldedTitle();
    void treeDecodingTakesWhatTheTreeBeforeMade();
    void selectingNodesSendsOneSelection();
    void editSendsTheChangeThenAsksAgain();
    void editWithoutSelectionAsksForNoImage();
    void targetPickSelectsWithoutEcho();
    void declaredKeysAreReadAndWrittenByKey();
    void targetPickOfComponentNotInTheTree_data();
    void targetPickOfComponentNotInTheTree();
    void treeNamesParentsAndLayoutPlacement();
    void rereadComponentTakesItsParentFromTheTreeBefore();
    void refusedEditDropsItsUndoStep();
    void refusalTravelsAsItsKind_data();
    void refusalTravelsAsItsKind();
    void infoCarriesTheProcessIdentifier_data();
    void infoCarriesTheProcessIdentifier();
    void busyTargetKeepsItsConnectionOnceItHasToldWhoItIs();
    void insertionKeepsTheSelectionOnItsComponent();
    void removalDropsTheNodeFromTheSelection();
    void treeRestoresValuesChangedSinceTheLastTree_data();
    void treeRestoresValuesChangedSinceTheLastTree();
    void disconnectSwitchesSelectionModeOffFirst();
    void disconnectLeavesTheTreeToLaterPasses();
    void unacceptableStreamEndsTheConnectionOnce_data();
    void unacceptableStreamEndsTheConnectionOnce();
    void failureWhileApplyingAMessageDropsOnlyIt();
    void equalPropertiesAreNotSetAgain();
    void refreshUnderAFilterFollowsChangesInPlace_data();
    void refreshUnderAFilterFollowsChangesInPlace();
    void nextSearchFindsTheTitleAsItIsNow_data();
    void nextSearchFindsTheTitleAsItIsNow();
    void missingInstanceReadsZero();
    void changedDictionaryReadsAsAWholeRead_data();
    void changedDictionaryReadsAsAWholeRead();
    void childListChangesReachTheOutline_data();
    void childListChangesReachTheOutline();
    void treeOfALargeApplicationIsShownWhole();
    void treeReadInPassesEndsAsOneRead_data();
    void treeReadInPassesEndsAsOneRead();
    void treeReadEndsWithTheConnection_data();
    void treeReadEndsWithTheConnection();
    void reconcilingInPassesMeetsWhatComesMeanwhile_data();
    void reconcilingInPassesMeetsWhatComesMeanwhile();
    void treeReadInPassesShowsOneWholeTree_data();
    void treeReadInPassesShowsOneWholeTree();
    void channelEndsReachTheDelegateInOrder_data();
    void channelEndsReachTheDelegateInOrder();
    void malformedMessagesAreIgnored_data();
    void malformedMessagesAreIgnored();
    void malformedTreeKeepsWhatIsUsable();
    void snapshotResults_data();
    void snapshotResults();
    void changedTreeAsksOnceForTheSelectedSnapshot();
    void resultsNotAskedForAreDropped_data();
    void resultsNotAskedForAreDropped();
    void resultsNotAskedForNeverReachTheMainThread();
    void freedHeapIsGivenBackAfterWhatIsNotKept_data();
    void freedHeapIsGivenBackAfterWhatIsNotKept();
    void claimIsSetByItsOwnLookUpOnly();

private:
    bool connectPeer(const testpeer::Fixture &fixture);
    bool refreshed();
    void waitForSentinel();
    // Null when no connection was made or when it has ended. Tests that go past a disconnect take
    // a QPointer beforehand instead of asking again.
    PZInterfaceServer *server() const { return m_shell->servers.value(0); }
    // The server asks for the component's properties ("get-properties") or snapshot
    // ("get-image"); the peer leaves the answer to the test.
    void askFor(const QString &command, quint64 index);
    // Null as soon as the server is gone, and also while a server exists without a model, as it
    // does when it reports its disconnect.
    PZInterface *model() const { return server() ? server()->interface() : nullptr; }
    PZInterfaceTreeNodePtr nodeOf(quint64 index) const;

    std::unique_ptr<PZService> m_service;
    std::unique_ptr<ShellStandIn> m_shell;
    std::unique_ptr<testpeer::Peer> m_peer;
    // Not reset between tests: it keeps growing, so a name is not used twice in one run.
    int m_sentinels = 0;
};

// The identifier is set for the class as a whole, so once is enough. The row "Ocellan itself" in
// keepsOnlyValidTargets_data() sends this very text, and the two have to stay equal for that row
// to mean anything.
void InterfaceServerTest::initTestCase()
{
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("org.example.ocellan"));
}

// The shell is made first and handed over before the service starts listening, so no connection
// can arrive without a delegate. m_peer stays null until a test connects one, which lets a test
// change the script first.
void InterfaceServerTest::init()
{
    m_shell = std::make_unique<ShellStandIn>();
    m_service = std::make_unique<PZService>();
    m_service->setDelegate(m_shell.get());
    m_service->start();
    if (!m_service->isStarted())
        QSKIP("the listener cannot listen on this machine");
}

// Takes the fixture down in the order of its dependencies: the peer, the servers that still stand,
// the service, and last the shell, which both servers and service point to as their delegate.
// Deleting a server outright reports no disconnect, as treeReadEndsWithTheConnection() checks, so
// the list does not change under the loop.
void InterfaceServerTest::cleanup()
{
    m_peer.reset();
    for (PZInterfaceServer *server : std::as_const(m_shell->servers))
        delete server;
    m_shell->servers.clear();
    m_service.reset();
    m_shell.reset();
    // Servers that ended during the test were handed to deleteLater(). Sending those events now
    // destroys them here, and not in the middle of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits for the information to have reached the shell and, while the shell keeps the
// connection, the types table and the first question (for the sound resources) to have reached
// the peer.
bool InterfaceServerTest::connectPeer(const testpeer::Fixture &fixture)
{
    // The port is taken from the running service, so the peer reaches the listener of this very
    // test. The previous peer, if there was one, is destroyed by the assignment.
    m_peer = std::make_unique<testpeer::Peer>(fixture);
    m_peer->connectToListener(QStringLiteral("127.0.0.1"), m_service->port());
    return QTest::qWaitFor([this] {
        return !m_shell->events.isEmpty()
            && (m_peer->receivedCommands().contains(QStringLiteral("get-sound-resources"))
                || m_shell->servers.isEmpty());
    });
}

// Asks for a refresh and runs the event loop until one more "refresh" has been recorded. False
// means there is no server, or that 30 seconds passed without an answer. Counting from before the
// request keeps an earlier refresh from being taken for this one.
bool InterfaceServerTest::refreshed()
{
    if (!server())
        return false;
    const qsizetype before = m_shell->events.count(QStringLiteral("refresh"));
    server()->refresh();
    // A tree of megabytes takes the peer and the decode queue seconds on a loaded machine.
    return QTest::qWaitFor(
        [&] { return m_shell->events.count(QStringLiteral("refresh")) > before; }, 30000);
}

// Messages arrive in order: once a resource list that the peer sent after a message has been
// applied, that message has been handled too. (The other way, refreshed() tells that the peer
// has received everything sent before the refresh.)
void InterfaceServerTest::askFor(const QString &command, quint64 index)
{
    // The hold has to be in place before the question goes out. Otherwise the peer's own answer
    // could use up the request, and the one the test sends afterwards would be dropped as not
    // asked for. The hold lasts until a later holdAnswersTo() replaces it.
    m_peer->holdAnswersTo({ command });
    if (command == QLatin1String("get-properties"))
        server()->fetchProperties(index);
    else
        server()->fetchImage(index);
}

// Sends a sound list with a name of its own and waits until the model holds it; with "sentinel 1"
// already applied, the next call waits for "sentinel 2" and cannot be satisfied by the old one.
// The model's sound list is overwritten by this. A timeout returns from this helper alone: the
// test is marked failed, but the caller goes on.
void InterfaceServerTest::waitForSentinel()
{
    const QString name = QStringLiteral("sentinel %1").arg(++m_sentinels);
    m_peer->sendMessage(
        QVariantMap { { QStringLiteral("result"), QStringLiteral("get-sound-resources") },
            { QStringLiteral("sound-resources"), QVariantList { name } } });
    QTRY_VERIFY(model() && model()->soundResources() == QStringList { name });
}

// Goes from the index to the component and from the component to its node in the model. The result
// is empty when the connection has ended, the index is unknown or no node has been made yet, so a
// test can also wait for it to become non-empty.
PZInterfaceTreeNodePtr InterfaceServerTest::nodeOf(quint64 index) const
{
    const PZInterfaceComponentPtr component
        = server() ? server()->componentWithIndex(index) : nullptr;
    PZInterfaceTreeNode *node
        = component && model() ? model()->treeNodeWithComponent(component.get()) : nullptr;
    // The model hands out a bare pointer; the shared one taken here lets a test hold the node, and
    // compare its identity, across later trees.
    return node ? node->shared_from_this() : nullptr;
}

// The types table has to be the first thing on the wire, before any question. The size checked
// below has to change together with the table when it gains or loses an entry.
void InterfaceServerTest::sendsTheTypesTableFirst()
{
    QVERIFY(connectPeer(windowFixture()));
    QTRY_VERIFY(!m_peer->received().isEmpty());
    const QVariantMap first = m_peer->received().constFirst();
    QCOMPARE(first.value(QStringLiteral("command")).toString(), QStringLiteral("set-types"));
    QCOMPARE(first.value(QStringLiteral("types")).toList().size(), 59);
    QCOMPARE(m_shell->readyServers.size(), 1);
    QCOMPARE(server()->displayName(), QStringLiteral("Sample (testhost)"));
    QCOMPARE(model()->bundleIdentifier(), QStringLiteral("org.example.sample"));
    QCOMPARE(model()->version(), QStringLiteral(OCELLAN_SHORT_VERSION));
    QVERIFY(model()->isLocal());
}

// An invalid QVariant stands for a key that is left out. "version not text" sends the number 1,
// which counts as a wrong version, not as text. A missing identifier does not refuse a target,
// whereas a missing version does.
void InterfaceServerTest::keepsOnlyValidTargets_data()
{
    QTest::addColumn<QVariant>("version");
    QTest::addColumn<QVariant>("bundleIdentifier");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("warned");

    const QVariant ours = QStringLiteral(OCELLAN_SHORT_VERSION);
    QTest::newRow("valid") << ours << QVariant(QStringLiteral("org.example.sample")) << true
                           << false;
    QTest::newRow("other version")
        << QVariant(QStringLiteral("0.0.1-old")) << QVariant(QStringLiteral("org.example.sample"))
        << false << true;
    QTest::newRow("no version") << QVariant() << QVariant(QStringLiteral("org.example.sample"))
                                << false << true;
    QTest::newRow("version not text")
        << QVariant(qint64(1)) << QVariant(QStringLiteral("x")) << false << true;
    QTest::newRow("Ocellan itself")
        << ours << QVariant(QStringLiteral("org.example.ocellan")) << false << false;
    QTest::newRow("no identifier") << ours << QVariant() << true << false;
}

void InterfaceServerTest::keepsOnlyValidTargets()
{
    QFETCH(QVariant, version);
    QFETCH(QVariant, bundleIdentifier);
    QFETCH(bool, kept);
    QFETCH(bool, warned);

    testpeer::Fixture fixture = windowFixture();
    // Both keys are taken out of the loaded information first, so that an invalid column leaves
    // the key absent instead of sending the fixture's own value.
    fixture.info.remove(QStringLiteral("version"));
    fixture.info.remove(QStringLiteral("bundleIdentifier"));
    if (version.isValid())
        fixture.info.insert(QStringLiteral("version"), version);
    if (bundleIdentifier.isValid())
        fixture.info.insert(QStringLiteral("bundleIdentifier"), bundleIdentifier);
    QVERIFY(connectPeer(fixture));

    const QStringList expected = kept
        ? QStringList { QStringLiteral("info") }
        : QStringList { QStringLiteral("info"), QStringLiteral("disconnect") };
    // The list is compared whole: a refused target must give "info" and then one "disconnect", and
    // a kept one must give nothing after "info".
    QTRY_COMPARE(m_shell->events, expected);
    QCOMPARE(m_shell->readyServers.size(), kept ? 1 : 0);
    QCOMPARE(m_shell->versionWarningShown, warned);
}

void InterfaceServerTest::refreshAsksInOrderAndFillsTheModel()
{
    QVERIFY(connectPeer(windowFixture()));
    // connectPeer() has already caused the types table and a first question to be sent; clearing
    // them leaves exactly the questions of the refresh for the comparison.
    m_peer->clearReceived();
    QVERIFY(refreshed());

    QCOMPARE(m_peer->receivedCommands(),
        (QStringList { QStringLiteral("get-image-resources"), QStringLiteral("get-sound-resources"),
            QStringLiteral("get-components") }));
    QCOMPARE(model()->imageResources(),
        (QStringList { QStringLiteral("AppIcon"), QStringLiteral("Toolbar") }));
    QCOMPARE(model()->soundResources(), QStringList { QStringLiteral("Ping") });
    // The same number as the lines of the outline below: each of the 11 components of the script
    // stands in the tree once.
    QCOMPARE(server()->interfaceComponentsByIndex().size(), 11);
    const QStringList expected {
        QStringLiteral("NSApplication"),
        QStringLiteral("  NSWindow - Main Window"),
        QStringLiteral("    NSView"),
        QStringLiteral("      NSButton - OK"),
        QStringLiteral("        NSButtonCell - OK"),
        QStringLiteral("      NSTextField"),
        QStringLiteral("        NSTextFieldCell - Name"),
        QStringLiteral("      Vertical Space - (8)"),
        QStringLiteral("      CALayer"),
        QStringLiteral("  NSMenu - Main Menu"),
        QStringLiteral("    NSMenuItem - Open"),
    };
    QCOMPARE(outline(model()->treeNodes()), expected);
    // Without a filter the filtered list holds the same root nodes, compared by identity and not
    // by title.
    QCOMPARE(model()->filteredTreeNodes(), model()->treeNodes());

    const PZInterfaceComponentPtr window = server()->componentWithIndex(2);
    QCOMPARE(window->instance(), quint64(4352));
    QVERIFY(!window->componentImage().isNull());
    QVERIFY(window->properties().value(QStringLiteral("frame")).value<platform::Rect>()
        == (platform::Rect { { 100, 100 }, { 400, 300 } }));
    QCOMPARE(window->interface(), model());
}

// A second tree that says the same must leave components and nodes the same objects and announce
// nothing. The observers are registered after the first tree, so its own changes are not counted.
void InterfaceServerTest::sameTreeAgainChangesNothing()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const PZInterfaceComponentPtr button = server()->componentWithIndex(4);
    const PZInterfaceTreeNodeList roots = model()->treeNodes();
    ChangeCounter counter;
    for (const char *key : { "instance", "className", "types", "categories", "properties",
             "components", "componentImage" })
        platform::addObserver(
            button.get(), &counter, key, platform::KeyValueObservingOptionNew, nullptr);
    platform::addObserver(model(), &counter, QStringLiteral("components"),
        platform::KeyValueObservingOptionNew, nullptr);

    QVERIFY(refreshed());
    // Shared pointers compare by address, so this and the next line fail if the server builds an
    // equal component or node in place of the old one.
    QCOMPARE(server()->componentWithIndex(4), button);
    QCOMPARE(model()->treeNodes(), roots);
    QCOMPARE(counter.notified, QStringList());

    // A change after trees that were the same arrives with the next one.
    m_peer->fixture().components[4].properties.insert(
        QStringLiteral("title"), QStringLiteral("Changed"));
    QVERIFY(refreshed());
    QCOMPARE(button->properties().value(QStringLiteral("title")), QVariant("Changed"));
    QCOMPARE(button->componentTitle(), QStringLiteral("NSButton - Changed"));
}

// The first tree of a link is read whole: it names no changes, and brings each of its entries
// read, with the folded title of its component (those of a large tree read in two halves). A
// tree after an empty one is not the first: every component in it is new, and brings its title.
void InterfaceServerTest::firstTreeBringsEveryFoldedTitle_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("afterAnEmptyTree");
    QTest::newRow("11 components") << 11 << false;
    QTest::newRow("3,000 components") << 3000 << false;
    QTest::newRow("3,000 components after an empty tree") << 3000 << true;
}

void InterfaceServerTest::firstTreeBringsEveryFoldedTitle()
{
    QFETCH(int, count);
    QFETCH(bool, afterAnEmptyTree);
    // An empty root list is enough here: the preparation is asked about the components alone, and
    // no model is built.
    const auto treeOf = [](const QVariantMap &components) {
        return QVariantMap { { QStringLiteral("result"), QStringLiteral("get-components") },
            { QStringLiteral("rootComponents"), QVariantList {} },
            { QStringLiteral("components"), components } };
    };
    QVariantMap components;
    // The "º" in the title is there on purpose: folding the case has to leave a character outside
    // ASCII intact.
    for (int index = 1; index <= count; ++index)
        components.insert(QString::number(index),
            QVariantMap { { QStringLiteral("index"), index },
                { QStringLiteral("class"), QStringLiteral("QPushButton") },
                { QStringLiteral("types"), QVariantList { QStringLiteral("NSButton") } },
                { QStringLiteral("properties"),
                    QVariantMap { { QStringLiteral("title"),
                        QStringLiteral("Button Nº %1").arg(index) } } } });
    // The returned function keeps state from call to call: it remembers the last tree and numbers
    // the generations. A fresh one therefore stands for a new connection.
    const PZServer::Preparation prepare = PZTreePreparation();
    // The empty tree becomes generation 1, so the tree after it names 1 as its base and lists all
    // its components as changed. Without it the base is 0, which stands for no tree before, and
    // the components come as records instead.
    if (afterAnEmptyTree)
        QVERIFY(prepare(treeOf({})).value<PZPreparedMessage>().treeChanges);
    const PZTreeChangesPtr changes
        = prepare(treeOf(components)).value<PZPreparedMessage>().treeChanges;
    QVERIFY(changes);
    QCOMPARE(changes->baseGeneration, quint64(afterAnEmptyTree ? 1 : 0));
    QCOMPARE(changes->changed.size(), afterAnEmptyTree ? qsizetype(count) : qsizetype(0));
    QHash<QString, QString> titles = changes->foldedTitles;
    if (afterAnEmptyTree) {
        QVERIFY(changes->records.empty());
    } else {
        QCOMPARE(changes->records.size(), std::size_t(count));
        QVERIFY(titles.isEmpty());
        // Records are walked side by side with the map. Both are in the order of the text keys, so
        // "10" comes before "2"; a preparation that joined its halves in another order would fail
        // on the first key out of place.
        auto record = changes->records.cbegin();
        for (auto it = components.cbegin(); it != components.cend(); ++it, ++record) {
            QCOMPARE(record->key, it.key());
            QCOMPARE(record->index, it->toMap().value(QStringLiteral("index")).toULongLong());
            QCOMPARE(record->className, QStringLiteral("QPushButton"));
            if (record->foldedTitle)
                titles.insert(record->key, *record->foldedTitle);
        }
    }
    QCOMPARE(titles.size(), qsizetype(count));
    // The prepared titles have to be those a component would work out from the same dictionary,
    // whichever of the two ways they came.
    for (auto it = components.cbegin(); it != components.cend(); ++it)
        QCOMPARE(titles.value(it.key()),
            PZInterfaceComponent::foldedTitleOfDictionary(it->toMap()).value_or(QString()));
    // One title spelled out, so that the test does not rest on the library's own function alone:
    // class "QPushButton" and title "Button Nº 3" give this text.
    QCOMPARE(titles.value(QStringLiteral("3")), QStringLiteral("qpushbutton - button nº 3"));
}

// A target where nothing changed sends the same bytes at each refresh: they are recognised
// before decoding and stand for the last tree again, with nothing changed; other bytes are
// decoded and compared as ever.
void InterfaceServerTest::sameTreeBytesAreNotDecodedAgain()
{
    PZServer::Recognition recognise;
    // The recogniser is filled in by the same call and shares its memory with the preparation, so
    // it knows the bytes of the last tree that was prepared.
    const PZServer::Preparation prepare = PZTreePreparation(&recognise);
    QVERIFY(recognise);
    const auto payloadOf = [](const QVariantMap &tree) {
        platform::Error error;
        const QByteArray payload = platform::archivedData(tree, &error);
        return error ? QByteArray() : payload;
    };
    // What the channel delivers for the payload, and whether it was decoded.
    const auto deliver = [&](const QByteArray &payload, bool *decoded) {
        // A valid result means that the bytes were known and the message is ready. An invalid one
        // sends them through unarchiving and preparation, which in turn makes them the bytes known
        // next.
        QVariant value = recognise(payload);
        *decoded = !value.isValid();
        if (*decoded) {
            platform::Error error;
            value = prepare(platform::unarchivedObject(payload, &error));
        }
        return value.value<PZPreparedMessage>();
    };
    testpeer::Fixture fixture = windowFixture();
    const QByteArray first = payloadOf(fixture.componentsResult(QByteArray()));
    fixture.components[4].properties.insert(QStringLiteral("title"), QStringLiteral("Cancel"));
    const QByteArray changed = payloadOf(fixture.componentsResult(QByteArray()));
    // payloadOf() gives an empty array when archiving fails. Without this check two failures would
    // look like equal trees, and the test would prove nothing.
    QVERIFY(!first.isEmpty() && !changed.isEmpty() && first != changed);

    bool decoded = false;
    const PZPreparedMessage read = deliver(first, &decoded);
    QVERIFY(decoded);
    // The first tree is read whole: it names no changes.
    QVERIFY(read.treeChanges && read.treeChanges->changed.isEmpty());
    QCOMPARE(read.treeChanges->baseGeneration, quint64(0));
    QCOMPARE(read.treeChanges->records.size(), std::size_t(11));

    // The array is built from the raw bytes so that it shares no storage with the first one: it
    // has to be recognised by content, not by its buffer.
    const PZPreparedMessage again = deliver(QByteArray(first.constData(), first.size()), &decoded);
    QVERIFY(!decoded);
    QVERIFY(again.treeChanges);
    QCOMPARE(again.treeChanges->baseGeneration, read.treeChanges->generation);
    // A recognised tree still counts as a tree. It takes the next generation with the last one as
    // its base, so a receiver can check that no tree was skipped between them.
    QCOMPARE(again.treeChanges->generation, read.treeChanges->generation + 1);
    QVERIFY(again.treeChanges->changed.isEmpty() && again.treeChanges->removed.isEmpty());
    QCOMPARE(again.message, read.message);

    const PZPreparedMessage next = deliver(changed, &decoded);
    QVERIFY(decoded);
    // Just the entry whose title went from "OK" to "Cancel" is named, and the base is the repeated
    // tree, not the first one.
    QCOMPARE(next.treeChanges->changed.keys(), QStringList { QStringLiteral("4") });
    QCOMPARE(next.treeChanges->baseGeneration, again.treeChanges->generation);
    // The tree before the last one is no longer what the bytes are compared with.
    const PZPreparedMessage back = deliver(first, &decoded);
    QVERIFY(decoded);
    // The bytes of the first tree are decoded again, because the changed tree had taken their
    // place. Against it, entry 4 differs once more, this time from "Cancel" back to "OK".
    QCOMPARE(back.treeChanges->changed.keys(), QStringList { QStringLiteral("4") });
    // Other messages pass, and leave the last tree as it was.
    const QVariantMap other { { QStringLiteral("result"), QStringLiteral("get-sound-resources") },
        { QStringLiteral("sound-resources"), QVariantList {} } };
    QVERIFY(!deliver(payloadOf(other), &decoded).treeChanges);
    QVERIFY(decoded);
    // The tree delivered last has the bytes of the first one. The sound list in between was
    // decoded but did not replace them, so they are still recognised.
    QVERIFY(!deliver(first, &decoded).treeChanges->changed.size());
    QVERIFY(!decoded);
}

// Decoding a tree takes the dictionaries stored alike from the tree decoded before (found once
// the tree before is on its way, or else when the next is decoded): they are the same values,
// found unchanged without comparing them. Messages between two trees leave it as it was.
void InterfaceServerTest::treeDecodingTakesWhatTheTreeBeforeMade()
{
    PZServer::Decoding decoding;
    PZServer::FollowUp followUp;
    // The decoding and the follow-up are filled in by this call and share state with the
    // preparation, so the three belong together and must not be mixed with those of another call.
    const PZServer::Preparation prepare = PZTreePreparation(nullptr, &decoding, &followUp);
    QVERIFY(decoding && followUp);
    const auto payloadOf = [](const QVariantMap &message) {
        platform::Error error;
        const QByteArray payload = platform::archivedData(message, &error);
        return error ? QByteArray() : payload;
    };
    // Follows one message through decoding, preparation and, when asked for, the follow-up that
    // works ahead for the next tree. The order is fixed: the follow-up deals with the tree just
    // prepared.
    const auto deliver = [&](const QByteArray &payload, bool follow) {
        const wire::Message message = decoding(payload, platform::ArchiveLimits());
        const QVariant prepared = prepare(message.value);
        if (follow)
            followUp();
        return prepared;
    };
    // Digs out the dictionary of one component from a prepared message. Copies of a QVariantMap
    // share their data until one is changed, so asking what it shares with another still tells
    // where it came from.
    const auto dictionary = [](const QVariant &prepared, const char *key) {
        return prepared.value<PZPreparedMessage>()
            .message.toMap()
            .value(QStringLiteral("components"))
            .toMap()
            .value(QLatin1String(key))
            .toMap();
    };
    testpeer::Fixture fixture = windowFixture();
    const QByteArray first = payloadOf(fixture.componentsResult(QByteArray()));
    fixture.components[4].properties.insert(QStringLiteral("title"), QStringLiteral("Cancel"));
    const QByteArray changed = payloadOf(fixture.componentsResult(QByteArray()));
    const QByteArray other
        = payloadOf({ { QStringLiteral("result"), QStringLiteral("get-sound-resources") },
            { QStringLiteral("sound-resources"), QVariantList { QStringLiteral("x") } } });

    const QVariant read = deliver(first, true);
    QVERIFY(read.value<PZPreparedMessage>().treeChanges);
    QCOMPARE(deliver(other, true).toMap().value(QStringLiteral("sound-resources")),
        QVariant(QVariantList { QStringLiteral("x") }));
    const QVariant next = deliver(changed, false);
    const PZTreeChangesPtr changes = next.value<PZPreparedMessage>().treeChanges;
    QVERIFY(changes);
    QCOMPARE(changes->changed.keys(), QStringList { QStringLiteral("4") });
    // Sharing is stronger than equality: entry 6 must be the very value decoded for the tree
    // before. Entry 4 has a new title and has to be decoded afresh, so it must not be shared.
    QVERIFY(dictionary(next, "6").isSharedWith(dictionary(read, "6")));
    QVERIFY(!dictionary(next, "4").isSharedWith(dictionary(read, "4")));
    QCOMPARE(dictionary(next, "4")
                 .value(QStringLiteral("properties"))
                 .toMap()
                 .value(QStringLiteral("title")),
        QVariant(QStringLiteral("Cancel")));
    // No follow-up came: the next decoding works out what this one made.
    const QVariant last = deliver(first, true);
    QCOMPARE(last.value<PZPreparedMessage>().treeChanges->changed.keys(),
        QStringList { QStringLiteral("4") });
    // The sharing reaches across both later trees, since entry 6 was stored alike each time. Entry
    // 4 can only be equal: "Cancel" stood between the two trees with "OK".
    QVERIFY(dictionary(last, "6").isSharedWith(dictionary(read, "6")));
    QCOMPARE(dictionary(last, "4"), dictionary(read, "4"));
}

// Selecting two nodes at once must send one command with both, in the order of the selection and
// not by index, and then ask for the snapshot of the first, here 6.
void InterfaceServerTest::selectingNodesSendsOneSelection()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    m_peer->clearReceived();

    model()->setSelectedTreeNodes({ nodeOf(6), nodeOf(4) });
    // The refresh serves as a marker: when its result is back, everything sent before it has
    // reached the peer, and a second selection command would show up in the list.
    QVERIFY(refreshed());
    // The snapshot of the first selected component is asked for with it.
    QCOMPARE(m_peer->receivedCommands(),
        QStringList({ QStringLiteral("select-components"), QStringLiteral("get-image") })
            + refreshCommands);
    QCOMPARE(QVariantList { m_peer->received().at(1).value(QStringLiteral("component")) },
        indexes({ 6 }));
    QCOMPARE(m_peer->received().constFirst().value(QStringLiteral("components")).toList(),
        indexes({ 6, 4 }));

    // Clearing the selection is sent too.
    m_peer->clearReceived();
    model()->setSelectedTreeNodes({});
    QVERIFY(refreshed());
    QCOMPARE(m_peer->receivedCommands().constFirst(), QStringLiteral("select-components"));
    // toList() also gives an empty list for a key that is absent, so the comparison below could
    // not tell an empty selection from none; hence the separate test that the key is there.
    QVERIFY(m_peer->received().constFirst().contains(QStringLiteral("components")));
    QCOMPARE(m_peer->received().constFirst().value(QStringLiteral("components")).toList(),
        QVariantList());
}

// A tree that changed asks once for the snapshot of the first selected component, a tree that
// did not asks for none, and while one asked for is on its way no second one is sent.
void InterfaceServerTest::changedTreeAsksOnceForTheSelectedSnapshot()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    model()->setSelectedTreeNodes({ nodeOf(6) });
    QVERIFY(refreshed());
    m_peer->clearReceived();
    // Collects the component of each snapshot question since the log was cleared. The length of
    // the list is the number of questions, and its entries tell for whom.
    const auto snapshotsAsked = [this] {
        QVariantList asked;
        for (const QVariantMap &message : m_peer->received()) {
            if (message.value(QStringLiteral("command")) == QStringLiteral("get-image"))
                asked.append(message.value(QStringLiteral("component")));
        }
        return asked;
    };
    testpeer::Fixture fixture = windowFixture();
    // The title belongs to component 4 while 6 is selected: a change anywhere in the tree is
    // reason enough to ask for the selected component's snapshot again.
    const auto changeTitle = [&](const QString &title) {
        fixture.components[4].properties.insert(QStringLiteral("title"), title);
        m_peer->setFixture(fixture);
    };

    // This tree is the same as the last, so it must add nothing to the list that is compared after
    // the changed one.
    QVERIFY(refreshed());
    changeTitle(QStringLiteral("Changed"));
    QVERIFY(refreshed());
    // The peer has what was sent before the next tree was asked for.
    QVERIFY(refreshed());
    QCOMPARE(snapshotsAsked(), indexes({ 6 }));

    // With the answer held back, the question of the next tree stays open. The tree after it finds
    // that question on its way and sends none, so two changed trees add one entry: from one in all
    // to two.
    m_peer->holdAnswersTo({ QStringLiteral("get-image") });
    changeTitle(QStringLiteral("Changed Again"));
    QVERIFY(refreshed());
    changeTitle(QStringLiteral("Changed Once More"));
    QVERIFY(refreshed());
    QVERIFY(refreshed());
    QCOMPARE(snapshotsAsked(), indexes({ 6, 6 }));
    m_peer->holdAnswersTo({});
    // The held snapshot arrives and closes the open question, so the last change may ask again and
    // brings the count to three.
    m_peer->sendHeldAnswers();
    changeTitle(QStringLiteral("Changed Last"));
    QVERIFY(refreshed());
    QVERIFY(refreshed());
    QCOMPARE(snapshotsAsked(), indexes({ 6, 6, 6 }));
}

// An edit written through key-value coding goes out as the change itself, then the questions for
// the edited component's properties and for the snapshot of the selection.
void InterfaceServerTest::editSendsTheChangeThenAsksAgain()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // The snapshot asked for is the first selected node's.
    model()->setSelectedTreeNodes({ nodeOf(2), nodeOf(6) });
    QVERIFY(refreshed());
    m_peer->clearReceived();

    const PZInterfaceComponentPtr button = server()->componentWithIndex(4);
    platform::setValue(button.get(), QStringLiteral("Cancel"), QStringLiteral("title"));

    // Waiting for the count gives all three messages time to arrive; the comparison after it then
    // checks their order.
    QTRY_COMPARE(m_peer->received().size(), 3);
    QCOMPARE(m_peer->receivedCommands(),
        (QStringList { QStringLiteral("set-property"), QStringLiteral("get-properties"),
            QStringLiteral("get-image") }));
    const QVariantMap setProperty = m_peer->received().at(0);
    QCOMPARE(platform::unsignedLongLongValue(setProperty.value(QStringLiteral("component"))),
        quint64(4));
    QCOMPARE(setProperty.value(QStringLiteral("key")).toString(), QStringLiteral("title"));
    QCOMPARE(setProperty.value(QStringLiteral("value")).toString(), QStringLiteral("Cancel"));
    // The snapshot is that of component 2, the first selected one, and not of 4, the one that was
    // edited.
    QCOMPARE(platform::unsignedLongLongValue(
                 m_peer->received().at(2).value(QStringLiteral("component"))),
        quint64(2));

    QCOMPARE(m_shell->events.last(), QStringLiteral("edit title"));
    QCOMPARE(
        m_shell->lastChange.value(platform::KeyValueChangeOldKey).toString(), QStringLiteral("OK"));
    QCOMPARE(m_shell->lastComponent.data(), button.get());
    QCOMPARE(button->componentTitle(), QStringLiteral("NSButton - Cancel"));
}

// Hiding a component goes through the same path as an edited value. With nothing selected there is
// no snapshot to renew, so the refresh commands must follow right after the property question.
void InterfaceServerTest::editWithoutSelectionAsksForNoImage()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    m_peer->clearReceived();

    server()->componentWithIndex(3)->setComponentHidden(true);
    QVERIFY(refreshed());
    QCOMPARE(m_peer->receivedCommands(),
        (QStringList { QStringLiteral("set-property"), QStringLiteral("get-properties") }
            + refreshCommands));
    QCOMPARE(m_peer->received().at(0).value(QStringLiteral("value")), QVariant(true));
}

// A pick made in the target must select the node here without sending the selection back, and must
// end selection mode.
void InterfaceServerTest::targetPickSelectsWithoutEcho()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // Set twice on purpose. The second call changes nothing and must send nothing, so the count
    // below is two commands: one on, and one off after the pick.
    server()->setSelectionMode(true);
    server()->setSelectionMode(true);
    m_peer->sendSelectedComponent(6);

    QTRY_COMPARE(m_shell->events.last(), QStringLiteral("selected 6"));
    QCOMPARE(model()->selectedTreeNodes(), PZInterfaceTreeNodeList { nodeOf(6) });
    QVERIFY(!server()->selectionMode());
    // Nothing is sent after the switch-off, so once it has arrived everything has.
    QTRY_COMPARE(m_peer->receivedCommands().count(QStringLiteral("set-selection-mode")), 2);
    const QVariantMap last = m_peer->received().constLast();
    QCOMPARE(
        last.value(QStringLiteral("command")).toString(), QStringLiteral("set-selection-mode"));
    QCOMPARE(last.value(QStringLiteral("enabled")), QVariant(false));
    QVERIFY(!m_peer->receivedCommands().contains(QStringLiteral("select-components")));
}

// Bindings and key paths reach the server's keys through key-value coding; writing the
// selection mode by key sends it and is announced once.
void InterfaceServerTest::declaredKeysAreReadAndWrittenByKey()
{
    // Reads the server by names that are not those of the C++ getters: "connected" stands for
    // isConnected(), for example. The key path goes through the server's model to its component
    // list, so each step on the way has to be readable by key.
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    PZInterfaceServer *target = server();
    const auto read = [target](const char *key) {
        return platform::valueForKey(target, QString::fromLatin1(key));
    };
    QCOMPARE(read("bundleName"), QVariant(QStringLiteral("Sample")));
    QCOMPARE(read("hostName"), QVariant(QStringLiteral("testhost")));
    QCOMPARE(read("displayName"), QVariant(QStringLiteral("Sample (testhost)")));
    QCOMPARE(read("connected"), QVariant(true));
    QCOMPARE(read("versionValid"), QVariant(true));
    QCOMPARE(platform::objectValue(read("interface")), model());
    QCOMPARE(platform::objectValue(read("server")), target->server());
    QCOMPARE(
        platform::valueForKeyPath(target, QStringLiteral("interface.components")).toList().size(),
        model()->components().size());

    ChangeCounter counter;
    platform::addObserver(target, &counter, QStringLiteral("selectionMode"),
        platform::KeyValueObservingOptionNew, nullptr);
    platform::setValue(target, true, QStringLiteral("selectionMode"));
    // The observer is removed as soon as the write is done: it lives on this stack frame, while
    // the server outlives the test function.
    platform::removeObserver(target, &counter, QStringLiteral("selectionMode"), nullptr);

    QCOMPARE(counter.notified, QStringList { QStringLiteral("selectionMode") });
    QVERIFY(target->selectionMode());
    QTRY_VERIFY(m_peer->receivedCommands().contains(QStringLiteral("set-selection-mode")));
    QCOMPARE(m_peer->received().constLast().value(QStringLiteral("enabled")), QVariant(true));
}

// The second column has a tree question already open when the click comes. The expected number of
// questions goes up by one there, but the outcome of the pick depends on the first column alone.
void InterfaceServerTest::targetPickOfComponentNotInTheTree_data()
{
    QTest::addColumn<bool>("inNextTree");
    QTest::addColumn<bool>("olderTreeArrivesFirst");
    QTest::newRow("appears in the next tree") << true << false;
    QTest::newRow("not in the next tree either") << false << false;
    QTest::newRow("appears in the tree after one asked for before the click") << true << true;
    QTest::newRow("in neither the older tree nor the next") << false << true;
}

// A click on a widget made since the last tree: one new tree is asked for, however many
// picks arrive, and the pick is applied once it has come. A tree asked for before the click,
// which cannot hold the widget, does not end the wait. Selection mode ends either way.
void InterfaceServerTest::targetPickOfComponentNotInTheTree()
{
    QFETCH(bool, inNextTree);
    QFETCH(bool, olderTreeArrivesFirst);
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // Component 4 is selected beforehand, so a pick that finds no component can be seen to leave
    // the selection as it was, and not merely empty.
    model()->setSelectedTreeNodes({ nodeOf(4) });
    server()->setSelectionMode(true);
    const int refreshes = m_shell->events.count(QStringLiteral("refresh"));
    m_peer->clearReceived();
    const QString getComponents = QStringLiteral("get-components");
    if (olderTreeArrivesFirst) {
        // Keeps the older question open until both picks have been sent. Waiting for it to arrive
        // makes sure that it was asked before the click.
        m_peer->holdAnswersTo({ getComponents });
        server()->refresh();
        QTRY_COMPARE(m_peer->receivedCommands().count(getComponents), 1);
    }
    if (inNextTree) {
        testpeer::FixtureComponent added;
        // Index 20 is not used in the script, so the pick cannot be resolved from the tree the
        // server already has. The component has to be listed among the view's children too, or it
        // would have no place in the outline.
        added.index = 20;
        added.className = QStringLiteral("NSButton");
        added.types = QStringList { QStringLiteral("NSButton"), QStringLiteral("NSView") };
        m_peer->fixture().components.insert(added.index, added);
        m_peer->fixture().components[3].children.append(added.index);
    }
    m_peer->sendSelectedComponent(20);
    m_peer->sendSelectedComponent(20);
    // Two picks still cost one new tree. With the older question open the total is 2, the older
    // one and the one for the picks; without it the total is 1.
    const int trees = olderTreeArrivesFirst ? 2 : 1;
    if (olderTreeArrivesFirst) {
        // The second question has to go out while the first is still unanswered: the server must
        // not treat the older tree as the answer to the click.
        QTRY_COMPARE(m_peer->receivedCommands().count(getComponents), trees);
        m_peer->sendHeldAnswers();
    }

    QTRY_COMPARE(m_shell->events.count(QStringLiteral("refresh")), refreshes + trees);
    QTRY_VERIFY(!server()->selectionMode());
    // Checked after the mode has ended, when all expected trees have been applied: a question for
    // each pick would show here as one too many.
    QCOMPARE(m_peer->receivedCommands().count(getComponents), trees);
    QTRY_COMPARE(m_peer->received().constLast().value(QStringLiteral("command")),
        QVariant(QStringLiteral("set-selection-mode")));
    QCOMPARE(m_peer->received().constLast().value(QStringLiteral("enabled")), QVariant(false));
    if (inNextTree) {
        QCOMPARE(m_shell->events.last(), QStringLiteral("selected 20"));
        QCOMPARE(model()->selectedTreeNodes(), PZInterfaceTreeNodeList { nodeOf(20) });
    } else {
        QVERIFY(!m_shell->events.last().startsWith(QStringLiteral("selected")));
        QCOMPARE(model()->selectedTreeNodes(), PZInterfaceTreeNodeList { nodeOf(4) });
    }
}

// The tree names for a component its parent and whether a layout places it. Both must be readable
// by method and by key, and both must follow the next tree when it no longer says so.
void InterfaceServerTest::treeNamesParentsAndLayoutPlacement()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const PZInterfaceComponentPtr view = server()->componentWithIndex(3);
    const PZInterfaceComponentPtr button = server()->componentWithIndex(4);
    const PZInterfaceComponentPtr field = server()->componentWithIndex(6);
    QCOMPARE(button->parentComponent(), view.get());
    QCOMPARE(field->parentComponent(), view.get());
    QCOMPARE(view->parentComponent(), nullptr);
    QVERIFY(button->isLayoutManaged());
    QVERIFY(!field->isLayoutManaged());

    // The arrange commands find the common superview by key path.
    const QVariant selected = PZInterfaceComponent::objectList({ button, field });
    // Two components with the same parent give one entry, since the operator drops duplicates.
    const QVariantList parents = platform::valueForKeyPath(
        selected, QStringLiteral("@distinctUnionOfObjects.parentComponent"))
                                     .toList();
    QCOMPARE(parents.size(), 1);
    QCOMPARE(platform::objectValue(parents.constFirst()), view.get());
    QCOMPARE(
        platform::boolValue(platform::valueForKey(button.get(), QStringLiteral("layoutManaged"))),
        true);

    // A parent that leaves the next tree is forgotten with it.
    m_peer->fixture().components[4].parent = 0;
    m_peer->fixture().components[4].layoutManaged = false;
    QVERIFY(refreshed());
    QCOMPARE(button->parentComponent(), nullptr);
    QVERIFY(!button->isLayoutManaged());
}

// A tree that changes only some components reads only those: a re-read component finds its
// parent among the components of the tree before, unless that parent left with this tree.
void InterfaceServerTest::rereadComponentTakesItsParentFromTheTreeBefore()
{
    // The first part changes only the title of component 4, so the view itself is not read again;
    // the button must still point to the same view object afterwards.
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const PZInterfaceComponentPtr view = server()->componentWithIndex(3);
    const PZInterfaceComponentPtr button = server()->componentWithIndex(4);
    QCOMPARE(button->parentComponent(), view.get());

    m_peer->fixture().components[4].properties.insert(
        QStringLiteral("title"), QStringLiteral("Again"));
    QVERIFY(refreshed());
    QCOMPARE(button->componentTitle(), QStringLiteral("NSButton - Again"));
    QCOMPARE(button->parentComponent(), view.get());

    // The view leaves while the button, re-read, still names it: the button is not given the
    // departed view back, not even until the view is let go of.
    testpeer::Fixture &fixture = m_peer->fixture();
    // The button moves directly under the window as the view goes, so the tree stays complete and
    // the only thing out of order is the parent that the button still names.
    fixture.components[2].children = { 4 };
    fixture.components.remove(3);
    fixture.components[4].properties.insert(QStringLiteral("title"), QStringLiteral("Orphan"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("parent of component 4")));
    QVERIFY(refreshed());
    QCOMPARE(button->componentTitle(), QStringLiteral("NSButton - Orphan"));
    QVERIFY(!server()->componentWithIndex(3));
    QCOMPARE(button->parentComponent(), nullptr);
}

// The peer refuses writes of a text field's title: the shell hears of it once, with the
// edit it reported, and drops that edit's undo step; an accepted edit keeps its own.
void InterfaceServerTest::refusedEditDropsItsUndoStep()
{
    // The first half follows an edit that the target turns down, the second an edit that it takes.
    // The undo step is recorded at the moment of the edit, before any answer, which is why
    // canUndo() holds without a wait.
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const PZInterfaceComponentPtr field = server()->componentWithIndex(6);
    platform::setValue(field.get(), QStringLiteral("Changed"), QStringLiteral("pzTitle"));
    QVERIFY(m_shell->undoManager.canUndo());
    QTRY_COMPARE(m_shell->events.last(), QStringLiteral("refused pzTitle"));
    QCOMPARE(m_shell->lastRefusal.text, QStringLiteral("refused"));
    // The peer's default refusal carries a sentence and no kind, so the kind is empty while the
    // text is filled.
    QVERIFY(!m_shell->lastRefusal.kind);
    QVERIFY(!m_shell->undoManager.canUndo());
    // The target's own value comes back.
    QTRY_COMPARE(
        field->properties().value(QStringLiteral("pzTitle")).toString(), QStringLiteral("Name"));

    const PZInterfaceComponentPtr button = server()->componentWithIndex(4);
    platform::setValue(button.get(), QStringLiteral("Cancel"), QStringLiteral("title"));
    QVERIFY(refreshed());
    QCOMPARE(m_shell->events.count(QStringLiteral("refused pzTitle")), 1);
    // Counts refusals of any key, so a refusal wrongly reported for the accepted title edit would
    // raise the count to two.
    QCOMPARE(m_shell->events.filter(QStringLiteral("refused")).size(), 1);
    QVERIFY(m_shell->undoManager.canUndo());
    // Undoing runs the action recorded by the shell, which writes the old value "OK" through the
    // same key-value path that the edit took.
    m_shell->undoManager.undo();
    QCOMPARE(button->properties().value(QStringLiteral("title")).toString(), QStringLiteral("OK"));
}

// The columns are what the peer adds to its refusal and what must come out of it. "taken" is false
// for the one row in which neither a known kind nor a sentence can be read.
void InterfaceServerTest::refusalTravelsAsItsKind_data()
{
    using Kind = std::optional<wire::RefusalKind>;
    // QVariantMap keeps the fields exactly as they will be sent, so a row can also give a field of
    // the wrong type, such as the number 7 for a kind.
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("text");

    const QString attribute = QStringLiteral("the attribute \"NSUnderline\"");
    QTest::newRow("bad value with its detail")
        << QVariantMap { { "refusal", "bad-value" }, { "detail", attribute } } << true
        << Kind(wire::RefusalKind::BadValue) << attribute << QString();
    QTest::newRow("kind beside an older companion's sentence")
        << QVariantMap { { "refusal", "read-only" }, { "error", "cannot be set" } } << true
        << Kind(wire::RefusalKind::ReadOnly) << QString() << QStringLiteral("cannot be set");
    QTest::newRow("a newer companion's kind reads as its sentence")
        << QVariantMap { { "refusal", "too-late" }, { "error", "too late" } } << true << Kind()
        << QString() << QStringLiteral("too late");
    QTest::newRow("neither a kind this end knows nor a sentence")
        << QVariantMap { { "refusal", 7 } } << false << Kind() << QString() << QString();
    QTest::newRow("detail of a kind that has none")
        << QVariantMap { { "refusal", "read-only" }, { "detail", "ignored" } } << true
        << Kind(wire::RefusalKind::ReadOnly) << QString() << QString();
    // The detail sent is 100,003 characters long with a line break in it. The expected text is
    // made by the same two steps, first bounded to 200 and then put on a single line; the order
    // matters, because the bound applies to the raw text.
    QTest::newRow("detail on many lines, of any length")
        << QVariantMap { { "refusal", "bad-value" },
               { "detail", QString(QStringLiteral("a\nb") + QString(100000, u'c')) } }
        << true << Kind(wire::RefusalKind::BadValue)
        << platform::singleLineText(
               platform::boundedText(QStringLiteral("a\nb") + QString(100000, u'c'), 200))
        << QString();
}

// The companion says why it refused by kind, with a short detail of a bad value: the shell
// hears the kind and writes its own sentence. A kind this end does not know shows the
// companion's sentence; a refusal with neither is logged and leaves the edit standing.
void InterfaceServerTest::refusalTravelsAsItsKind()
{
    using Kind = std::optional<wire::RefusalKind>;
    QFETCH(QVariantMap, fields);
    QFETCH(bool, taken);
    QFETCH(Kind, kind);
    QFETCH(QString, detail);
    QFETCH(QString, text);
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    m_peer->setRefusalFields(fields);
    // Two warnings are expected for this row, one for the kind that cannot be read and one for the
    // missing sentence. QtTest fails a test whose announced message does not come, so both are
    // checked as well as silenced.
    if (!taken) {
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("Ignoring refusal of \"set-property\"")));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Ignoring error of \"set-property\"")));
    }
    const PZInterfaceComponentPtr field = server()->componentWithIndex(6);
    platform::setValue(field.get(), QStringLiteral("Changed"), QStringLiteral("pzTitle"));
    if (!taken) {
        // There is no event to wait for when a refusal is ignored. Messages arrive in order, so
        // once the later tree has been applied, the refusal has been dealt with and its absence
        // from the events means something.
        QVERIFY(refreshed());
        QVERIFY(!m_shell->events.contains(QStringLiteral("refused pzTitle")));
        QVERIFY(m_shell->undoManager.canUndo());
        return;
    }
    QTRY_COMPARE(m_shell->events.last(), QStringLiteral("refused pzTitle"));
    QCOMPARE(m_shell->lastRefusal.kind, kind);
    QCOMPARE(m_shell->lastRefusal.detail, detail);
    QCOMPARE(m_shell->lastRefusal.text, text);
    QVERIFY(!m_shell->undoManager.canUndo());
}

// Zero stands for no usable number. A value is not converted into one: the text "4242" gives 0, as
// does 12.5. The row beyond the range uses 2 to the power of 40, which a 32-bit number cannot
// hold.
void InterfaceServerTest::infoCarriesTheProcessIdentifier_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("processIdentifier");

    QTest::newRow("number") << QVariant(qint64(4242)) << qint64(4242);
    QTest::newRow("left out") << QVariant() << qint64(0);
    QTest::newRow("text") << QVariant(QStringLiteral("4242")) << qint64(0);
    QTest::newRow("negative") << QVariant(qint64(-7)) << qint64(0);
    QTest::newRow("beyond any process id") << QVariant(qint64(1) << 40) << qint64(0);
    QTest::newRow("fractional") << QVariant(12.5) << qint64(0);
}

void InterfaceServerTest::infoCarriesTheProcessIdentifier()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, processIdentifier);
    testpeer::Fixture fixture = windowFixture();
    // For the row "left out" nothing is added, so the information goes out as the script has it.
    if (value.isValid())
        fixture.info.insert(QStringLiteral("processIdentifier"), value);
    QVERIFY(connectPeer(fixture));
    // A process number that cannot be used is not a reason to refuse the target: it is kept in
    // each row.
    QCOMPARE(m_shell->readyServers.size(), 1);
    QCOMPARE(server()->processIdentifier(), processIdentifier);
    QCOMPARE(platform::longLongValue(
                 platform::valueForKey(server(), QStringLiteral("processIdentifier"))),
        processIdentifier);
}

// A target that has told who it is and then answers nothing (busy, or stopped in a debugger)
// keeps its connection past its deadline to tell, and past a whole deadline counted from its
// telling: a connection made after it told, that tells nothing, is closed first.
void InterfaceServerTest::busyTargetKeepsItsConnectionOnceItHasToldWhoItIs()
{
    const double timeout = PZInterfaceServer::identifyTimeout();
    // The timeout is shared by all servers, and a failing QVERIFY returns in the middle of the
    // function. The guard puts the old value back on either way out, so later tests keep their
    // usual deadline.
    const auto restore = qScopeGuard([timeout] { PZInterfaceServer::setIdentifyTimeout(timeout); });
    PZInterfaceServer::setIdentifyTimeout(0.5);
    m_peer = std::make_unique<testpeer::Peer>(windowFixture());
    // The hold has to be set before the peer connects, as the first question follows right after
    // the information. That is why this test builds its peer by hand instead of calling
    // connectPeer().
    m_peer->holdAnswersTo(refreshCommands);
    m_peer->connectToListener(QStringLiteral("127.0.0.1"), m_service->port());
    QTRY_VERIFY(server() && server()->hasIdentified());
    QPointer<PZInterfaceServer> busy = server();
    QTRY_VERIFY(m_peer->receivedCommands().contains(QStringLiteral("get-sound-resources")));

    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("did not tell who it is")));
    // A plain socket that connects and sends nothing. It serves as the clock of the test: its
    // deadline starts later than that of the busy target, so when it is closed the other's would
    // have run out too.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, m_service->port());
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 20000);
    // Lets a closing of the busy target that is already queued take effect before the connection
    // is checked.
    QCoreApplication::processEvents();
    QVERIFY(busy && busy->isConnected());
    QVERIFY(m_peer->isConnected());
    // Confirms the premise: the target kept its connection without having answered a single
    // question.
    QVERIFY(!busy->hasAnswered());
}

void InterfaceServerTest::insertionKeepsTheSelectionOnItsComponent()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const PZInterfaceTreeNodePtr textField = nodeOf(6);
    model()->setSelectedTreeNodes({ textField });
    QVERIFY(refreshed());

    testpeer::FixtureComponent cancel;
    cancel.index = 12;
    cancel.className = QStringLiteral("NSButton");
    cancel.types = QStringList { QStringLiteral("NSButton"), QStringLiteral("NSControl"),
        QStringLiteral("NSView") };
    cancel.properties = { { QStringLiteral("title"), QStringLiteral("Cancel") } };
    m_peer->fixture().components.insert(12, cancel);
    // The new button goes in front, so the text field moves down among its siblings. A selection
    // kept by position would now point to another component.
    m_peer->fixture().components[3].children.prepend(12);
    m_peer->clearReceived();
    QVERIFY(refreshed());

    QCOMPARE(model()->selectedTreeNodes(), PZInterfaceTreeNodeList { textField });
    QCOMPARE(textField->component()->index(), quint64(6));
    // The node found for component 6 must be the object from before the insertion, not a new one
    // made in its new place.
    QCOMPARE(nodeOf(6), textField);
    QCOMPARE(textField->parentNode()->childNodes().at(0)->component()->index(), quint64(12));
    // Whatever the tree result made the server send has reached the peer after one more round.
    QVERIFY(refreshed());
    QVERIFY(!m_peer->receivedCommands().contains(QStringLiteral("select-components")));
}

void InterfaceServerTest::removalDropsTheNodeFromTheSelection()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const PZInterfaceTreeNodePtr textField = nodeOf(6);
    model()->setSelectedTreeNodes({ nodeOf(4), textField });
    QVERIFY(refreshed());

    m_peer->fixture().components[3].children.removeAll(4);
    // The button's cell, 5, goes as well, and the view's child list no longer names 4. A child
    // that is still named in a list would be given a component even without a dictionary, and 4
    // would not be gone.
    m_peer->fixture().components.remove(4);
    m_peer->fixture().components.remove(5);
    m_peer->clearReceived();
    QVERIFY(refreshed());

    QCOMPARE(model()->selectedTreeNodes(), PZInterfaceTreeNodeList { textField });
    QVERIFY(!server()->componentWithIndex(4));
    // The target's selection follows.
    QTRY_VERIFY(m_peer->receivedCommands().contains(QStringLiteral("select-components")));
    // The wait just above has made sure that such a command is there, so the iterator can be used
    // without comparing it with the end.
    const auto selection = std::find_if(
        m_peer->received().cbegin(), m_peer->received().cend(), [](const QVariantMap &m) {
            return m.value(QStringLiteral("command")) == QStringLiteral("select-components");
        });
    QCOMPARE(selection->value(QStringLiteral("components")).toList(), indexes({ 6 }));
}

// A refresh reads again only the dictionaries that differ from the last tree's; a value that
// changed since by anything else than a tree is still set back to what the new tree says.
void InterfaceServerTest::treeRestoresValuesChangedSinceTheLastTree_data()
{
    // The rows are two ways in which a value here comes to differ from the last tree: an edit that
    // the target refuses, and a properties answer that disagrees with the tree.
    QTest::addColumn<bool>("edit");
    QTest::newRow("refused edit") << true;
    QTest::newRow("properties result") << false;
}

void InterfaceServerTest::treeRestoresValuesChangedSinceTheLastTree()
{
    QFETCH(bool, edit);
    QVERIFY(connectPeer(windowFixture()));
    // Makes the peer refuse writes of the title, so its script goes on saying "OK" and the tree
    // after the edit is the same as the one before.
    m_peer->fixture().components[4].readOnly = QStringList { QStringLiteral("title") };
    QVERIFY(refreshed());
    // The second refresh brings a tree equal to the first, so the server stands at the point where
    // it would read nothing again. The restored title then has to come from noticing the change
    // made since.
    QVERIFY(refreshed());
    const PZInterfaceComponentPtr button = server()->componentWithIndex(4);
    QCOMPARE(button->componentTitle(), QStringLiteral("NSButton - OK"));

    if (edit) {
        // The properties asked for after the edit would bring the value back before the tree.
        m_peer->holdAnswersTo({ QStringLiteral("get-properties") });
        platform::setValue(button.get(), QStringLiteral("Cancel"), QStringLiteral("title"));
        QTRY_COMPARE(m_shell->events.last(), QStringLiteral("refused title"));
    } else {
        QVariantMap properties = button->properties();
        properties.insert(QStringLiteral("title"), QStringLiteral("Cancel"));
        askFor(QStringLiteral("get-properties"), 4);
        m_peer->sendMessage(
            QVariantMap { { QStringLiteral("result"), QStringLiteral("get-properties") },
                { QStringLiteral("component"), 4 }, { QStringLiteral("properties"), properties } });
        waitForSentinel();
    }
    // Both ways must really have left "Cancel" here first; otherwise the last check would pass
    // without anything having been restored.
    QCOMPARE(button->componentTitle(), QStringLiteral("NSButton - Cancel"));

    QVERIFY(refreshed());
    QCOMPARE(button->componentTitle(), QStringLiteral("NSButton - OK"));
}

void InterfaceServerTest::disconnectSwitchesSelectionModeOffFirst()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    server()->setSelectionMode(true);
    // The spy is made before the closing, so the signal cannot pass unseen between the call and
    // the wait.
    QSignalSpy peerClosed(m_peer.get(), &testpeer::Peer::disconnected);

    server()->closeConnection();
    // Checked without waiting: closeConnection() reports the end to the shell before it returns,
    // while the peer learns of it later through the socket.
    QVERIFY(m_shell->endedWithoutModel);
    QCOMPARE(m_shell->events.count(QStringLiteral("disconnect")), 1);
    QVERIFY(m_shell->servers.isEmpty());
    QVERIFY(peerClosed.wait());

    // The switch-off is the last thing the target hears, after the switch-on.
    QStringList modes;
    for (const QVariantMap &command : m_peer->received()) {
        if (command.value(QStringLiteral("command")) == QStringLiteral("set-selection-mode"))
            modes.append(command.value(QStringLiteral("enabled")).toBool() ? "on" : "off");
    }
    QCOMPARE(modes, QStringList({ "on", "off" }));
    QCOMPARE(m_peer->received().constLast().value(QStringLiteral("command")).toString(),
        QStringLiteral("set-selection-mode"));
}

// The turn that ends the connection hands the components and nodes over whole, to be taken
// apart in later passes: it holds no component more than before (a large tree's table copied
// reference by reference held that turn), and lets go of none.
void InterfaceServerTest::disconnectLeavesTheTreeToLaterPasses()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // Weak pointers watch the components without keeping them alive, each with its number of
    // owners at this moment. Shared ones would add an owner and hide the release that is being
    // tested.
    std::vector<std::pair<std::weak_ptr<PZInterfaceComponent>, long>> held;
    {
        // The copy of the table lives in a block of its own, and the loop takes references, so the
        // test holds nothing when the connection is closed. A copy still in scope would keep the
        // components alive past the last check.
        const QHash<quint64, PZInterfaceComponentPtr> table
            = server()->interfaceComponentsByIndex();
        QVERIFY(table.size() > 1);
        for (const PZInterfaceComponentPtr &component : table)
            held.emplace_back(component, component.use_count());
    }

    server()->closeConnection();
    QVERIFY(m_shell->endedWithoutModel);
    QVERIFY(PZReleasePending());
    for (const auto &[component, count] : held) {
        QVERIFY(!component.expired());
        // Fewer owners than before is fine, since the nodes or the table may have let go already;
        // more would mean that the closing turn had copied references.
        QVERIFY2(component.use_count() <= count,
            qPrintable(
                QStringLiteral("held %1 times, %2 before").arg(component.use_count()).arg(count)));
    }
    // When no release is pending any more, the later passes are done and not one component may be
    // left.
    QTRY_VERIFY(!PZReleasePending());
    for (const auto &[component, count] : held)
        QVERIFY(component.expired());
}

void InterfaceServerTest::unacceptableStreamEndsTheConnectionOnce_data()
{
    // The rows fail at different depths: text that is no frame at all, a header that announces the
    // largest 64-bit length, and a frame that is well formed but holds no archive. In the last two
    // the peer closes as well, so two reasons to end meet.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("thenClose");
    QTest::newRow("HTTP request") << QByteArray("GET / HTTP/1.1\r\n\r\n") << false;
    QTest::newRow("header above the bound, then close") << wire::frameHeader(~quint64(0)) << true;
    QTest::newRow("undecodable frame, then close")
        << wire::encodeFrame(QByteArrayLiteral("no archive")) << true;
}

// The interface server disconnects its channel on every error, also when the channel has
// already dropped its socket and its end is on the way.
void InterfaceServerTest::unacceptableStreamEndsTheConnectionOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, thenClose);
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    m_shell->events.clear();
    m_peer->sendBytes(bytes);
    if (thenClose)
        m_peer->close();
    QTRY_COMPARE(m_shell->events.count(QStringLiteral("disconnect")), 1);
    QVERIFY(m_shell->servers.isEmpty());
    // One more turn of the loop gives a second report, from the socket's own end, the chance to
    // arrive before the count is taken again.
    QCoreApplication::processEvents();
    QCOMPARE(m_shell->events.count(QStringLiteral("disconnect")), 1);
}

// What an observer of the model throws while a message is applied is reported, that message
// is dropped and the connection goes on.
void InterfaceServerTest::failureWhileApplyingAMessageDropsOnlyIt()
{
    // Raises from inside a notification, which is to say in the middle of applying a message, with
    // the server's own code on the stack.
    class Throwing : public platform::KeyValueObserver
    {
    public:
        void observeValue(const QString &, QObject *, const QVariantMap &, void *) override
        {
            platform::raiseInternalInconsistency(QStringLiteral("Cannot transform value"));
        }
    };
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const PZInterfaceComponentPtr button = server()->componentWithIndex(4);
    Throwing observer;
    platform::addObserver(button.get(), &observer, QStringLiteral("properties"),
        platform::KeyValueObservingOptionNew, nullptr);
    QStringList reported;
    // The old handler is kept and put back below, because the new one writes into a local list
    // that is gone after the test.
    const platform::CaughtFailureHandler previous = platform::setCaughtFailureHandler(
        [&reported](const QString &reason) { reported.append(reason); });

    askFor(QStringLiteral("get-properties"), 4);
    m_peer->sendMessage(
        QVariantMap { { QStringLiteral("result"), QStringLiteral("get-properties") },
            { QStringLiteral("component"), 4 },
            { QStringLiteral("properties"),
                QVariantMap { { QStringLiteral("title"), QStringLiteral("100 percent") } } } });
    // The sound list is the message after the failing one. Its arrival in the model shows that the
    // connection still applies what follows.
    waitForSentinel();
    // The observer has to go before the refresh at the end, which sets the properties back to the
    // script's and would make it raise again.
    platform::removeObserver(button.get(), &observer, QStringLiteral("properties"), nullptr);
    platform::setCaughtFailureHandler(previous);

    QCOMPARE(reported.size(), 1);
    // Only the end of the report is compared, so the text that the reporting puts in front of the
    // reason may change.
    QVERIFY(reported.first().endsWith(QStringLiteral("Cannot transform value")));
    QVERIFY(server()->isConnected());
    // The model is not left in the middle of an update.
    QVERIFY(!model()->isUpdating());
    QVERIFY(refreshed());
}

void InterfaceServerTest::channelEndsReachTheDelegateInOrder_data()
{
    // A row's number selects what the peer does: 0 sends a frame that cannot be decoded, 1 breaks
    // off within a frame, 2 simply closes. Only the first is reported as an error, and the
    // disconnect comes before it.
    QTest::addColumn<int>("misbehaviour");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("undecodable frame")
        << 0 << QStringList { QStringLiteral("disconnect"), QStringLiteral("error") };
    QTest::newRow("cut off mid-frame") << 1 << QStringList { QStringLiteral("disconnect") };
    QTest::newRow("peer closes") << 2 << QStringList { QStringLiteral("disconnect") };
}

void InterfaceServerTest::channelEndsReachTheDelegateInOrder()
{
    QFETCH(int, misbehaviour);
    QFETCH(QStringList, events);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // QPointers on the server and on one component become null when the objects are destroyed, so
    // the test can wait for both without holding either.
    QPointer<PZInterfaceServer> ended = server();
    QPointer<PZInterfaceComponent> survivor = server()->componentWithIndex(4).get();
    m_shell->events.clear();

    if (misbehaviour == 0)
        m_peer->sendGarbageFrame();
    else if (misbehaviour == 1)
        m_peer->sendTruncatedFrameAndClose();
    else
        m_peer->close();

    QTRY_COMPARE(m_shell->events, events);
    QVERIFY(m_shell->endedWithoutModel);
    QCOMPARE(m_shell->endedDisplayName, QStringLiteral("Sample (testhost)"));
    // The shell used deleteLater(), so the server goes in a later turn of the loop and has to be
    // waited for.
    QTRY_VERIFY(!ended);
    // Components are let go of in passes after their server.
    QTRY_VERIFY(!survivor);
}

void InterfaceServerTest::malformedMessagesAreIgnored_data()
{
    // Each row breaks one rule about the shape of a message. The text "4" and the negative index
    // are there because a lenient conversion could turn them into the number of some component.
    QTest::addColumn<QVariant>("message");

    const QString result = QStringLiteral("result");
    QTest::newRow("not a dictionary") << QVariant(QVariantList { 1, 2 });
    QTest::newRow("no result") << QVariant(QVariantMap { { QStringLiteral("x"), 1 } });
    QTest::newRow("result not text") << QVariant(QVariantMap { { result, 7 } });
    QTest::newRow("unknown result")
        << QVariant(QVariantMap { { result, QStringLiteral("get-nothing") } });
    QTest::newRow("tree without roots list")
        << QVariant(QVariantMap { { result, QStringLiteral("get-components") },
               { QStringLiteral("rootComponents"), QStringLiteral("1") },
               { QStringLiteral("components"), QVariantMap() } });
    QTest::newRow("properties not a dictionary") << QVariant(QVariantMap {
        { result, QStringLiteral("get-properties") }, { QStringLiteral("component"), 4 },
        { QStringLiteral("properties"), QStringLiteral("title") } });
    QTest::newRow("properties of unknown component") << QVariant(QVariantMap {
        { result, QStringLiteral("get-properties") }, { QStringLiteral("component"), 999 },
        { QStringLiteral("properties"), QVariantMap() } });
    QTest::newRow("properties with text index")
        << QVariant(QVariantMap { { result, QStringLiteral("get-properties") },
               { QStringLiteral("component"), QStringLiteral("4") },
               { QStringLiteral("properties"), QVariantMap() } });
    QTest::newRow("image with negative index") << QVariant(
        QVariantMap { { result, QStringLiteral("get-image") }, { QStringLiteral("component"), -4 },
            { QStringLiteral("image"), QByteArray("png") } });
    QTest::newRow("resources not a list")
        << QVariant(QVariantMap { { result, QStringLiteral("get-image-resources") },
               { QStringLiteral("image-resources"), QStringLiteral("AppIcon") } });
    QTest::newRow("resources not text")
        << QVariant(QVariantMap { { result, QStringLiteral("get-image-resources") },
               { QStringLiteral("image-resources"), QVariantList { 1 } } });
    QTest::newRow("pick without index")
        << QVariant(QVariantMap { { result, QStringLiteral("get-selected-component") } });
}

void InterfaceServerTest::malformedMessagesAreIgnored()
{
    QFETCH(QVariant, message);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // The outline and the button's properties are taken before the bad message and compared after
    // it, so a message that is partly applied fails as well.
    const QStringList before = outline(model()->treeNodes());
    const QVariantMap buttonProperties = server()->componentWithIndex(4)->properties();

    m_peer->sendMessage(message);
    // An ignored message leaves no trace to wait for. The sound list behind it shows that it has
    // been dealt with, and also that the connection went on.
    waitForSentinel();

    QVERIFY(server()->isConnected());
    QCOMPARE(outline(model()->treeNodes()), before);
    QCOMPARE(server()->componentWithIndex(4)->properties(), buttonProperties);
    QCOMPARE(model()->imageResources(),
        (QStringList { QStringLiteral("AppIcon"), QStringLiteral("Toolbar") }));
    QCOMPARE(m_shell->events.count(QStringLiteral("disconnect")), 0);
}

// One tree mixes usable and unusable entries. There is no refresh before it, so the components
// counted at the end can only come from this message.
void InterfaceServerTest::malformedTreeKeepsWhatIsUsable()
{
    QVERIFY(connectPeer(windowFixture()));
    const QString result = QStringLiteral("result");
    // Of the four children listed, the text and the negative number are dropped. 2 has a
    // dictionary and 3 has none, yet both become children.
    const QVariantMap root { { QStringLiteral("index"), 1 },
        { QStringLiteral("class"), QStringLiteral("NSWindow") },
        { QStringLiteral("types"), QVariantList { QStringLiteral("NSWindow") } },
        { QStringLiteral("components"), QVariantList { 2, QStringLiteral("x"), -1, 3 } } };
    const QVariantMap badFields { { QStringLiteral("index"), 2 }, { QStringLiteral("class"), 5 },
        { QStringLiteral("types"), QStringLiteral("NSView") },
        { QStringLiteral("properties"), QVariantList() },
        { QStringLiteral("image"), QByteArray("not an image") } };
    // Of the four roots listed, 1 alone is left: 99 has no entry, and the text and the fraction
    // are no indexes. Among the dictionaries, the entry that is text, the key that is no number
    // and the one without an index are dropped.
    m_peer->sendMessage(QVariantMap { { result, QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), QVariantList { 1, 99, QStringLiteral("2"), 1.5 } },
        { QStringLiteral("components"),
            QVariantMap { { QStringLiteral("1"), root }, { QStringLiteral("2"), badFields },
                { QStringLiteral("4"), QStringLiteral("not a dictionary") },
                { QStringLiteral("five"), root },
                { QStringLiteral("6"),
                    QVariantMap { { QStringLiteral("class"), QStringLiteral("NSView") } } } } } });
    QTRY_COMPARE(m_shell->events.count(QStringLiteral("refresh")), 1);

    // The window keeps its title; the two children have no class that could be read, so their
    // lines are bare indentation.
    QCOMPARE(outline(model()->treeNodes()),
        (QStringList { QStringLiteral("NSWindow"), QStringLiteral("  "), QStringLiteral("  ") }));
    const PZInterfaceComponentPtr child = server()->componentWithIndex(2);
    QVERIFY(child->className().isEmpty());
    QVERIFY(child->types().isEmpty());
    QVERIFY(child->componentImage().isNull());
    // A child named only in a list is a component with no more than its index.
    QCOMPARE(server()->componentWithIndex(3)->index(), quint64(3));
    // Components 1, 2 and 3: two from usable dictionaries and one from being named as a child.
    QCOMPARE(server()->interfaceComponentsByIndex().size(), 3);
    QVERIFY(server()->isConnected());
}

void InterfaceServerTest::snapshotResults_data()
{
    QTest::addColumn<QVariant>("image");
    QTest::addColumn<QVariant>("scale");
    QTest::addColumn<bool>("hasImage");
    QTest::addColumn<double>("logicalWidth"); // the 4-pixel snapshot's width when shown

    // The snapshot is 4 pixels wide, and its width when shown is 4 divided by the scale: 2 points
    // at scale 2, and 8 at scale 0.5. A scale that is text counts as none and leaves 4.
    const QVariant png = testpeer::Peer::snapshot();
    QTest::newRow("null clears") << platform::nullObject() << QVariant() << false << 0.0;
    QTest::newRow("missing clears") << QVariant() << QVariant() << false << 0.0;
    QTest::newRow("data that is no image clears")
        << QVariant(QByteArray("nope")) << QVariant() << false << 0.0;
    QTest::newRow("PNG data") << png << QVariant() << true << 4.0;
    // Text in place of an image is a mistake, not a request to clear, so the image from the first
    // tree stays, and it is 4 wide too.
    QTest::newRow("text is ignored")
        << QVariant(QStringLiteral("png")) << QVariant() << true << 4.0;
    QTest::newRow("scale 2") << png << QVariant(2.0) << true << 2.0;
    QTest::newRow("scale 0.5") << png << QVariant(0.5) << true << 8.0;
    QTest::newRow("scale as text") << png << QVariant(QStringLiteral("2")) << true << 4.0;
}

void InterfaceServerTest::snapshotResults()
{
    QFETCH(QVariant, image);
    QFETCH(QVariant, scale);
    QFETCH(bool, hasImage);
    QFETCH(double, logicalWidth);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    QVariantMap result { { QStringLiteral("result"), QStringLiteral("get-image") },
        { QStringLiteral("component"), 4 } };
    // An invalid column leaves the key out of the message, which is a different case from sending
    // the null object.
    if (image.isValid())
        result.insert(QStringLiteral("image"), image);
    if (scale.isValid())
        result.insert(QStringLiteral("scale"), scale);
    // A snapshot is applied only in answer to a question, so without this line the rows would test
    // the dropping of results and not their reading.
    askFor(QStringLiteral("get-image"), 4);
    m_peer->sendMessage(result);
    waitForSentinel();
    const QImage shown = server()->componentWithIndex(4)->componentImage();
    QCOMPARE(!shown.isNull(), hasImage);
    if (hasImage)
        QCOMPARE(shown.deviceIndependentSize().width(), logicalWidth);
}

void InterfaceServerTest::resultsNotAskedForAreDropped_data()
{
    QTest::addColumn<QString>("sent");
    // The word in the column selects the branch in the test; a new row needs a branch of its own,
    // because any other word ends up as a pick.
    QTest::newRow("properties never asked for") << QStringLiteral("properties");
    QTest::newRow("properties answered twice") << QStringLiteral("twice");
    QTest::newRow("properties asked twice, answered three times") << QStringLiteral("asked twice");
    QTest::newRow("snapshot never asked for") << QStringLiteral("image");
    QTest::newRow("pick outside selection mode") << QStringLiteral("pick");
}

// Properties, snapshots and picks that answer no request of Ocellan's are dropped: a peer
// cannot make Ocellan keep data for any component it likes, nor select one.
void InterfaceServerTest::resultsNotAskedForAreDropped()
{
    QFETCH(QString, sent);
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const PZInterfaceComponentPtr button = server()->componentWithIndex(4);
    const QVariant titleBefore = button->properties().value(QStringLiteral("title"));
    const QImage imageBefore = button->componentImage();
    const auto properties = [](const QString &title) {
        return QVariantMap { { QStringLiteral("result"), QStringLiteral("get-properties") },
            { QStringLiteral("component"), 4 },
            { QStringLiteral("properties"), QVariantMap { { QStringLiteral("title"), title } } } };
    };
    if (sent == QLatin1String("properties")) {
        m_peer->sendMessage(properties(QStringLiteral("Forged")));
    } else if (sent == QLatin1String("twice")) {
        // One question and two answers: the first uses the question up, so "Asked" stays and the
        // second is dropped.
        askFor(QStringLiteral("get-properties"), 4);
        m_peer->sendMessage(properties(QStringLiteral("Asked")));
        m_peer->sendMessage(properties(QStringLiteral("Forged")));
    } else if (sent == QLatin1String("asked twice")) {
        // Each request takes its own answer: the first answer does not forget the second.
        askFor(QStringLiteral("get-properties"), 4);
        // Two questions are open, so two of the three answers count and the title ends as "Asked
        // again".
        askFor(QStringLiteral("get-properties"), 4);
        m_peer->sendMessage(properties(QStringLiteral("Asked")));
        m_peer->sendMessage(properties(QStringLiteral("Asked again")));
        m_peer->sendMessage(properties(QStringLiteral("Forged")));
    } else if (sent == QLatin1String("image")) {
        m_peer->sendMessage(QVariantMap { { QStringLiteral("result"), QStringLiteral("get-image") },
            { QStringLiteral("component"), 4 },
            { QStringLiteral("image"), testpeer::Peer::snapshot() } });
    } else {
        m_peer->sendSelectedComponent(4);
    }
    waitForSentinel();
    // Rows that are not listed here expect the title from before, which value() returns as its
    // default. The listed ones expect the last answer that still had a question open.
    const QHash<QString, QVariant> titles { { QStringLiteral("twice"), QStringLiteral("Asked") },
        { QStringLiteral("asked twice"), QStringLiteral("Asked again") } };
    QCOMPARE(button->properties().value(QStringLiteral("title")), titles.value(sent, titleBefore));
    QCOMPARE(button->componentImage(), imageBefore);
    QVERIFY(!m_shell->events.contains(QStringLiteral("selected 4")));
    QVERIFY(model()->selectedTreeNodes().isEmpty());
}

// A result nobody asked for is let go of on the decode queue: the main thread never holds it, so
// that a flood of them costs it nothing per message. A message that reached the main thread
// while delivery is paused would wait there, counted among the channel's incoming bytes.
void InterfaceServerTest::resultsNotAskedForNeverReachTheMainThread()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    PZServer *channel = server()->server();
    // Delivery to the main thread stops while the decode queue goes on. A result that is not
    // dropped on the queue therefore has to pile up, where it can be measured.
    channel->pauseDelivery();
    // The guard resumes delivery on a failed check too, since QVERIFY leaves the function at once.
    const auto resume = qScopeGuard([channel] { channel->resumeDelivery(); });
    const qint64 readBefore = PZServer::totalReadLength();
    const QString large(1024 * 1024, u'x');
    m_peer->sendMessage(
        QVariantMap { { QStringLiteral("result"), QStringLiteral("get-properties") },
            { QStringLiteral("component"), 4 },
            { QStringLiteral("properties"), QVariantMap { { QStringLiteral("title"), large } } } });
    // First waits until the bytes have really been read from the socket: the small buffer checked
    // below would otherwise also hold before anything had arrived.
    QTRY_VERIFY(PZServer::totalReadLength() >= readBefore + large.size());
    channel->waitForDecodeQueue();
    // The title is 1,048,576 characters long, so a total below that number shows that the result
    // is not among the bytes still held.
    QTRY_VERIFY2(PZServer::totalBufferedLength() < large.size(),
        qPrintable(QStringLiteral("%1 bytes still held").arg(PZServer::totalBufferedLength())));
}

// A trim holds the allocator's locks while it runs: it follows messages whose bytes were not
// kept (a refused snapshot, results nobody asked for), not the trees of every refresh, whose
// freed heap the next tree takes up again.
void InterfaceServerTest::freedHeapIsGivenBackAfterWhatIsNotKept_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("trims");
    QTest::newRow("trees of 9 MiB each") << QStringLiteral("trees") << false;
    QTest::newRow("9 MiB of properties nobody asked for") << QStringLiteral("unasked") << true;
    QTest::newRow("a snapshot past its bound") << QStringLiteral("snapshot") << true;
}

void InterfaceServerTest::freedHeapIsGivenBackAfterWhatIsNotKept()
{
    QFETCH(QString, sent);
    QFETCH(bool, trims);
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // A trim asked for runs a moment later, once nothing is left to let go of.
    const auto settled = [this] {
        // The waits go in the order in which the work is handed on: decoding first, then the
        // release in passes, then the release in the background. -1 means that the release did not
        // end in time, and the caller checks for it.
        server()->server()->waitForDecodeQueue();
        if (!QTest::qWaitFor([] { return !PZReleasePending(); }))
            return qint64(-1);
        PZWaitForBackgroundRelease();
        return PZHeapTrimCosts().trims;
    };
    const qint64 before = settled();
    QVERIFY(before >= 0);
    const QString large(9 * 1024 * 1024, QLatin1Char('x'));
    if (sent == QLatin1String("trees")) {
        m_peer->fixture().components[4].properties.insert(QStringLiteral("title"), large);
        QVERIFY(refreshed());
        // The extra letter makes the second tree differ from the first. An equal tree would be
        // recognised by its bytes and not decoded, and no large value would be let go of.
        m_peer->fixture().components[4].properties.insert(QStringLiteral("title"), large + u'y');
        QVERIFY(refreshed());
    } else if (sent == QLatin1String("unasked")) {
        m_peer->sendMessage(QVariantMap {
            { QStringLiteral("result"), QStringLiteral("get-properties") },
            { QStringLiteral("component"), 4 },
            { QStringLiteral("properties"), QVariantMap { { QStringLiteral("title"), large } } } });
    } else {
        // The question is asked first, so that the snapshot, one byte over the bound, is refused
        // for its size and not for being unasked.
        askFor(QStringLiteral("get-image"), 4);
        m_peer->sendMessage(QVariantMap { { QStringLiteral("result"), QStringLiteral("get-image") },
            { QStringLiteral("component"), 4 },
            { QStringLiteral("image"),
                QByteArray(PZInterfaceComponent::maxComponentImageBytes + 1, 'x') } });
    }
    waitForSentinel();
    // The counter only has to grow, not by a set amount: several trims asked for close together
    // may run as one.
    QCOMPARE(settled() > before, trims);
}

// A target's claim of a process is set by the look-up made for it only: one that comes back for
// an earlier claim leaves the latest being checked. While a claim is being checked, and once it
// is found false, the target is not chosen without the person.
void InterfaceServerTest::claimIsSetByItsOwnLookUpOnly()
{
    using Claim = PZInterfaceServer::ProcessClaim;
    QVERIFY(connectPeer(windowFixture()));
    PZInterfaceServer *target = server();
    // Builds the information message again from the peer's script with another process number. It
    // is handed straight to the server, not sent, so the test decides what happens between two
    // claims.
    const auto info = [this](qint64 processIdentifier) {
        QVariantMap message = m_peer->fixture().info;
        message.insert(QStringLiteral("result"), QStringLiteral("get-info"));
        message.insert(QStringLiteral("processIdentifier"), processIdentifier);
        return message;
    };
    QList<Claim> claims;
    // Notes the claim after each change, so that a wrong value which is soon replaced is still
    // seen; the last value alone would hide it.
    const QMetaObject::Connection recording
        = connect(target, &PZInterfaceServer::processClaimChanged, target,
            [&claims, target] { claims.append(target->processClaim()); });
    // The slot writes into a local list, while the server lives on until cleanup(), so the
    // connection has to end with this function.
    const auto stopRecording = qScopeGuard([recording] { QObject::disconnect(recording); });
    // No process has this number: the kernel's numbers stay far below it.
    const qint64 noProcess = std::numeric_limits<qint32>::max();

    // Told again before the look-up of the first claim has come back.
    target->serverDidReceiveObject(target->server(), info(noProcess));
    QVERIFY(!target->mayBeChosenUnasked());
    // No turn of the event loop lies between the two calls, so the result of the first look-up
    // cannot have been applied yet. The second claim names this very process, whose owner is the
    // one running the test.
    target->serverDidReceiveObject(target->server(), info(QCoreApplication::applicationPid()));
    QVERIFY(!target->mayBeChosenUnasked());
    QCOMPARE(PZInterfaceServer::firstChosenUnasked({ target }), nullptr);
    // The look-up returns through the event loop, hence the wait. The first claim, of a process
    // that does not exist, would have given NotOwned, and the list checked next must not contain
    // it.
    QTRY_COMPARE(target->processClaim(), Claim::Owned);
    QVERIFY2(!claims.contains(Claim::NotOwned), "the first claim's look-up set the latest claim");
    QCOMPARE(PZInterfaceServer::firstChosenUnasked({ target }), target);

    // A new claim takes the trust back at once, before its look-up has an answer: the target must
    // not be chosen on the strength of the claim before.
    target->serverDidReceiveObject(target->server(), info(noProcess));
    QVERIFY(!target->mayBeChosenUnasked());
    QTRY_COMPARE(target->processClaim(), Claim::NotOwned);
    QVERIFY(!target->mayBeChosenUnasked());
    QCOMPARE(PZInterfaceServer::firstChosenUnasked({ target }), nullptr);
}

void InterfaceServerTest::equalPropertiesAreNotSetAgain()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const PZInterfaceComponentPtr button = server()->componentWithIndex(4);
    ChangeCounter counter;
    platform::addObserver(button.get(), &counter, QStringLiteral("properties"),
        platform::KeyValueObservingOptionNew, nullptr);
    const auto result = [](const QVariantMap &properties) {
        return QVariantMap { { QStringLiteral("result"), QStringLiteral("get-properties") },
            { QStringLiteral("component"), 4 }, { QStringLiteral("properties"), properties } };
    };

    QVariantMap properties = button->properties();
    // Each result uses up its question, so one is asked before either message. Otherwise the
    // second would be dropped, and the single notification at the end would be missing.
    askFor(QStringLiteral("get-properties"), 4);
    m_peer->sendMessage(result(properties));
    waitForSentinel();
    // The answer equals what the component holds, so nothing may be announced. The sound list has
    // shown by now that the answer was handled and is not merely late.
    QVERIFY(counter.notified.isEmpty());

    properties.insert(QStringLiteral("title"), QStringLiteral("Changed"));
    askFor(QStringLiteral("get-properties"), 4);
    m_peer->sendMessage(result(properties));
    waitForSentinel();
    QCOMPARE(counter.notified, QStringList { QStringLiteral("properties") });
    platform::removeObserver(button.get(), &counter, QStringLiteral("properties"), nullptr);
}

void InterfaceServerTest::refreshUnderAFilterFollowsChangesInPlace_data()
{
    QTest::addColumn<PZTreeNodePredicatePtr>("predicate");
    QTest::addColumn<quint64>("index");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QStringList>("outline");

    const auto name = &PZTreeNodePredicate::nameContains;
    // Empty values mean that this part of the component stays as the script has it; the test body
    // skips them.
    const QStringList unchanged;
    const QString sameClass;
    const QVariantMap sameProperties;
    QTest::newRow("title starts to match")
        << name("save") << quint64(11) << sameClass << unchanged
        << QVariantMap { { "title", "Save" } }
        << QStringList { "NSApplication", "  NSMenu - Main Menu", "    NSMenuItem - Save" };
    // Component 5 is the button's cell. When its title no longer matches it leaves the outline,
    // but the button "OK" matches by itself and keeps the nodes above it.
    QTest::newRow("title stops matching, the parent still matches")
        << name("ok") << quint64(5) << sameClass << unchanged
        << QVariantMap { { "title", "Cancel" } }
        << QStringList { "NSApplication", "  NSWindow - Main Window", "    NSView",
               "      NSButton - OK" };
    QTest::newRow("title stops matching, nothing left")
        << name("open") << quint64(11) << sameClass << unchanged
        << QVariantMap { { "title", "Close" } } << QStringList();
    // The menu item gets the type of a cell, and cells are hidden here, so it goes although its
    // title has not changed. The two real cells of the script are hidden all along.
    QTest::newRow("kind becomes hidden")
        << PZTreeNodePredicate::hidingCells() << quint64(11) << sameClass
        << QStringList { "NSCell" } << QVariantMap { { "title", "Open" } }
        << QStringList { "NSApplication", "  NSWindow - Main Window", "    NSView",
               "      NSButton - OK", "      NSTextField", "      Vertical Space - (8)",
               "      CALayer", "  NSMenu - Main Menu" };
    // Component 7 is the field's cell. With a button's types it no longer counts as a cell, and
    // its title contains "name", so it appears together with the nodes above it.
    QTest::newRow("kind stops being hidden, with a title that matches")
        << PZTreeNodePredicate::outlineFilter("name", false, true, false) << quint64(7) << sameClass
        << QStringList { "NSButton", "NSControl", "NSView" } << QVariantMap { { "title", "Name" } }
        << QStringList { "NSApplication", "  NSWindow - Main Window", "    NSView",
               "      NSTextField", "        NSTextFieldCell - Name" };
    QTest::newRow("class name starts to match")
        << name("shape") << quint64(9) << QStringLiteral("CAShapeLayer") << unchanged
        << sameProperties
        << QStringList { "NSApplication", "  NSWindow - Main Window", "    NSView",
               "      CAShapeLayer" };
    // The layer was the one match for "layer", so the whole outline empties: nodes are shown for
    // the sake of a match below them, not for themselves.
    QTest::newRow("class name stops matching")
        << name("layer") << quint64(9) << QStringLiteral("NSBox") << unchanged << sameProperties
        << QStringList();
}

// A refresh that changes a component in place (the same component, a new title or kind) under a
// filter shows the outline as a new filter over the refreshed tree would.
void InterfaceServerTest::refreshUnderAFilterFollowsChangesInPlace()
{
    QFETCH(PZTreeNodePredicatePtr, predicate);
    QFETCH(quint64, index);
    QFETCH(QString, className);
    QFETCH(QStringList, types);
    QFETCH(QVariantMap, properties);
    QFETCH(QStringList, outline);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // The filter is set before the change, so the refresh has to bring the filtered lists up to
    // date by itself; no new filter is set afterwards.
    model()->setFilterPredicate(predicate);
    const PZInterfaceComponentPtr changed = server()->componentWithIndex(index);
    QVERIFY(changed);

    testpeer::FixtureComponent &entry = m_peer->fixture().components[index];
    if (!className.isEmpty())
        entry.className = className;
    if (!types.isEmpty())
        entry.types = types;
    // Inserting one map into another replaces equal keys and keeps the rest, so a row names only
    // the properties that it changes.
    entry.properties.insert(properties);
    QVERIFY(refreshed());

    // Still the same component object: the change has to have been made in place, or the test
    // would be about a replaced component instead.
    QCOMPARE(server()->componentWithIndex(index), changed);
    QCOMPARE(filteredOutline(model()->filteredTreeNodes()), outline);
}

void InterfaceServerTest::nextSearchFindsTheTitleAsItIsNow_data()
{
    // The column selects how the title changes. For the two mistakes the class or the types cannot
    // be read, and the component must still be found by the title it had.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("outline");

    const QStringList menuItem { "NSApplication", "  NSMenu - Main Menu", "    NSMenuItem - Save" };
    QTest::newRow("retitled by a refresh") << "refresh title"
                                           << "save" << menuItem;
    QTest::newRow("retitled by an edit") << "edit title"
                                         << "save" << menuItem;
    QTest::newRow("old title no longer found") << "refresh title"
                                               << "open" << QStringList();
    QTest::newRow("class renamed by a refresh")
        << "refresh class"
        << "popup"
        << QStringList { "NSApplication", "  NSMenu - Main Menu", "    NSPopUpMenuItem - Open" };
    QTest::newRow("class the title reads as a mistake")
        << "refresh class not text"
        << "nsmenuitem - open"
        << QStringList { "NSApplication", "  NSMenu - Main Menu", "    NSMenuItem - Open" };
    QTest::newRow("types that do not read")
        << "refresh types not text"
        << "nsmenuitem - open"
        << QStringList { "NSApplication", "  NSMenu - Main Menu", "    NSMenuItem - Open" };
}

// A search typed after a component's title changed, whichever way it changed, finds the title
// it has now, though the search before worked out the old one.
void InterfaceServerTest::nextSearchFindsTheTitleAsItIsNow()
{
    QFETCH(QString, change);
    QFETCH(QString, search);
    QFETCH(QStringList, outline);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // The item "Open" contains an "o", so this search works out folded titles before anything
    // changes. The next search then has an old result that it could wrongly use again.
    model()->setFilterPredicate(PZTreeNodePredicate::nameContains(QStringLiteral("o")));
    const PZInterfaceComponentPtr item = server()->componentWithIndex(11);
    QVERIFY(item);
    QCOMPARE(item->foldedTitle(), QStringLiteral("nsmenuitem - open"));

    testpeer::FixtureComponent &entry = m_peer->fixture().components[11];
    if (change == QLatin1String("edit title")) {
        // An edit changes the component directly, without a tree, so the folded title has to be
        // given up on this path as well.
        platform::setValue(item.get(), QStringLiteral("Save"), QStringLiteral("title"));
    } else {
        if (change == QLatin1String("refresh title"))
            entry.properties.insert(QStringLiteral("title"), QStringLiteral("Save"));
        else if (change == QLatin1String("refresh class"))
            entry.className = QStringLiteral("NSPopUpMenuItem");
        // A script entry has typed fields and cannot hold a class that is a number. For those rows
        // the message is made from the script, altered as a dictionary and sent by hand; the
        // others let a refresh bring the change.
        QVariantMap message = m_peer->fixture().componentsResult({});
        QVariantMap tree = message.value(QStringLiteral("components")).toMap();
        QVariantMap dictionary = tree.value(QStringLiteral("11")).toMap();
        if (change == QLatin1String("refresh class not text"))
            dictionary.insert(QStringLiteral("class"), 7);
        else if (change == QLatin1String("refresh types not text"))
            dictionary.insert(QStringLiteral("types"), QVariantList { 7 });
        if (change.endsWith(QLatin1String("not text"))) {
            // A value of the wrong type is reported with the component's number, and the warning
            // has to be announced before the message is sent.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("component 11")));
            tree.insert(QStringLiteral("11"), dictionary);
            message.insert(QStringLiteral("components"), tree);
            m_peer->sendMessage(message);
            waitForSentinel();
        } else {
            QVERIFY(refreshed());
        }
    }
    model()->setFilterPredicate(PZTreeNodePredicate::nameContains(search));

    QCOMPARE(filteredOutline(model()->filteredTreeNodes()), outline);
    // Compares the remembered folded title with one made now from the title shown, so an outdated
    // one fails even when the search happens to find the right line.
    QCOMPARE(item->foldedTitle(), PZTreeNodePredicate::foldedCase(item->componentTitle()));
}

// A tree that no longer gives the instance must set it to 0. Keeping the 7 of the tree before
// would leave the component with a number that the target no longer vouches for.
void InterfaceServerTest::missingInstanceReadsZero()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const auto tree = [](const QVariantMap &component) {
        return QVariantMap { { QStringLiteral("result"), QStringLiteral("get-components") },
            { QStringLiteral("rootComponents"), QVariantList { 1 } },
            { QStringLiteral("components"), QVariantMap { { QStringLiteral("1"), component } } } };
    };
    QVariantMap window { { QStringLiteral("index"), 1 },
        { QStringLiteral("class"), QStringLiteral("QWidget") }, { QStringLiteral("instance"), 7 } };
    m_peer->sendMessage(tree(window));
    waitForSentinel();
    QCOMPARE(server()->componentWithIndex(1)->instance(), quint64(7));

    window.remove(QStringLiteral("instance"));
    m_peer->sendMessage(tree(window));
    waitForSentinel();
    QCOMPARE(server()->componentWithIndex(1)->instance(), quint64(0));
}

void InterfaceServerTest::changedDictionaryReadsAsAWholeRead_data()
{
    // Replaced values of the button's dictionary and of its properties; no value removes one.
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QVariantMap>("properties");

    const QVariantMap none;
    // A row's change is applied to the button that the test defines, whose own frame is 60 wide
    // here and becomes 70; the origin stays the same.
    QTest::newRow("frame") << none
                           << QVariantMap { { QStringLiteral("frame"),
                                  QVariant::fromValue(platform::Rect { { 5, 6 }, { 70, 20 } }) } };
    QTest::newRow("title") << none
                           << QVariantMap { { QStringLiteral("title"), QStringLiteral("Cancel") } };
    QTest::newRow("title gone") << none << QVariantMap { { QStringLiteral("title"), QVariant() } };
    QTest::newRow("property added")
        << none << QVariantMap { { QStringLiteral("toolTip"), QStringLiteral("Tip") } };
    QTest::newRow("hidden and frame")
        << none
        << QVariantMap { { QStringLiteral("hidden"), true },
               { QStringLiteral("frame"),
                   QVariant::fromValue(platform::Rect { { 0, 0 }, { 1, 1 } }) } };
    QTest::newRow("class and types")
        << QVariantMap { { QStringLiteral("class"), QStringLiteral("NSPopUpButton") },
               { QStringLiteral("types"),
                   QVariantList { QStringLiteral("NSPopUpButton"), QStringLiteral("NSButton"),
                       QStringLiteral("NSView") } } }
        << none;
    QTest::newRow("instance and layout gone") << QVariantMap {
        { QStringLiteral("instance"), QVariant() }, { QStringLiteral("layoutManaged"), QVariant() }
    } << none;
    QTest::newRow("categories, bundle and a title")
        << QVariantMap { { QStringLiteral("categories"), QVariantList { QStringLiteral("Extra") } },
               { QStringLiteral("bundlePath"), QStringLiteral("/other") } }
        << QVariantMap { { QStringLiteral("title"), QStringLiteral("Again") } };
    // The whole properties dictionary goes, not just its entries, so the component has to lose the
    // title, the frame and the hidden flag together.
    QTest::newRow("properties gone")
        << QVariantMap { { QStringLiteral("properties"), QVariant() } } << none;
    QTest::newRow("parent gone") << QVariantMap { { QStringLiteral("parent"), QVariant() } }
                                 << none;
}

// Of a dictionary that differs from the last tree's, only what differs is set again: the
// component ends as a whole read leaves it, and its observers hear the same.
void InterfaceServerTest::changedDictionaryReadsAsAWholeRead()
{
    QFETCH(QVariantMap, fields);
    QFETCH(QVariantMap, properties);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const QVariantMap window { { QStringLiteral("index"), 1 },
        { QStringLiteral("class"), QStringLiteral("NSWindow") },
        { QStringLiteral("types"), QVariantList { QStringLiteral("NSWindow") } },
        { QStringLiteral("components"), QVariantList { 2 } } };
    // The starting point gives a value to each field that the rows change or remove, so a removal
    // has something to take away.
    const QVariantMap button { { QStringLiteral("index"), 2 }, { QStringLiteral("instance"), 22 },
        { QStringLiteral("class"), QStringLiteral("NSButton") },
        { QStringLiteral("superclasses"), QStringLiteral("NSControl NSView") },
        { QStringLiteral("bundlePath"), QStringLiteral("/bundle") },
        { QStringLiteral("types"),
            QVariantList { QStringLiteral("NSButton"), QStringLiteral("NSView") } },
        { QStringLiteral("categories"), QVariantList() }, { QStringLiteral("layoutManaged"), true },
        { QStringLiteral("parent"), 1 },
        { QStringLiteral("properties"),
            QVariantMap { { QStringLiteral("title"), QStringLiteral("OK") },
                { QStringLiteral("hidden"), false },
                { QStringLiteral("frame"),
                    QVariant::fromValue(platform::Rect { { 5, 6 }, { 60, 20 } }) } } } };
    // Works on a copy: a valid value replaces or adds a key, an invalid one removes it. Used once
    // for the component's dictionary and once for the properties inside it.
    const auto replaced = [](QVariantMap map, const QVariantMap &values) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it->isValid())
                map.insert(it.key(), *it);
            else
                map.remove(it.key());
        }
        return map;
    };
    QVariantMap changed = replaced(button, fields);
    // When a row has removed the properties altogether, they must not be brought back as an empty
    // dictionary, which would be another case.
    if (changed.contains(QStringLiteral("properties")))
        changed.insert(QStringLiteral("properties"),
            replaced(changed.value(QStringLiteral("properties")).toMap(), properties));
    // Sends a tree of the window and this component, then waits for the sound list, so the tree
    // has been applied in full when the call returns.
    const auto send = [this, &window](const QVariantMap &component) {
        m_peer->sendMessage(
            QVariantMap { { QStringLiteral("result"), QStringLiteral("get-components") },
                { QStringLiteral("rootComponents"), QVariantList { 1 } },
                { QStringLiteral("components"),
                    QVariantMap {
                        { QStringLiteral("1"), window }, { QStringLiteral("2"), component } } } });
        waitForSentinel();
    };
    // Includes keys that follow from others, such as componentTitle, and single properties such as
    // frame: both ways of reading must announce these dependent keys alike.
    const QStringList observed { QStringLiteral("instance"), QStringLiteral("className"),
        QStringLiteral("superclassNames"), QStringLiteral("bundlePath"), QStringLiteral("types"),
        QStringLiteral("categories"), QStringLiteral("layoutManaged"),
        QStringLiteral("parentComponent"), QStringLiteral("properties"),
        QStringLiteral("componentTitle"), QStringLiteral("componentIcon"),
        QStringLiteral("componentHidden"), QStringLiteral("title"), QStringLiteral("frame"),
        QStringLiteral("hidden"), QStringLiteral("toolTip") };
    struct Outcome
    {
        QStringList heard;
        QVariantMap state;
    };
    // Starts from the same button each time, then applies the changed tree and reports what was
    // heard and what the component ended as. The flag decides whether the server may compare with
    // the last tree or has to read all of it.
    const auto apply = [&](bool whole) {
        send(button);
        if (whole) {
            // Values changed by other means than a tree: the next tree is read whole.
            askFor(QStringLiteral("get-properties"), 1);
            m_peer->sendMessage(
                QVariantMap { { QStringLiteral("result"), QStringLiteral("get-properties") },
                    { QStringLiteral("component"), 1 },
                    { QStringLiteral("properties"),
                        QVariantMap { { QStringLiteral("title"), QStringLiteral("Other") } } } });
            waitForSentinel();
        }
        const PZInterfaceComponentPtr component = server()->componentWithIndex(2);
        ChangeCounter counter;
        // The observers are set after the starting tree and after the detour, so they hear the
        // changed tree and nothing before it.
        for (const QString &key : observed)
            platform::addObserver(component.get(), &counter, key, {}, nullptr);
        send(changed);
        // The counter is a local of this call and the component lives on into the next one, so the
        // registrations have to end here.
        for (const QString &key : observed)
            platform::removeObserver(component.get(), &counter, key, nullptr);
        const PZInterfaceComponent *parent = component->parentComponent();
        return Outcome { counter.notified,
            { { QStringLiteral("instance"), component->instance() },
                { QStringLiteral("className"), component->className() },
                { QStringLiteral("superclassNames"), component->superclassNames() },
                { QStringLiteral("bundlePath"), component->bundlePath() },
                { QStringLiteral("types"), component->types() },
                { QStringLiteral("categories"), component->categories() },
                { QStringLiteral("layoutManaged"), component->isLayoutManaged() },
                { QStringLiteral("properties"), component->properties() },
                { QStringLiteral("componentTitle"), component->componentTitle() },
                { QStringLiteral("parent"), parent ? parent->index() : 0 } } };
    };
    const Outcome incremental = apply(false);
    const Outcome whole = apply(true);
    // Two empty lists would be equal as well; this makes sure that the row's change was really
    // heard.
    QVERIFY(!whole.heard.isEmpty());
    QCOMPARE(incremental.heard, whole.heard);
    QCOMPARE(incremental.state, whole.state);
}

namespace {

// Makes the entry of one component, with the one type given as both its class and its list of
// types. Without a title the properties stay empty, and the component is shown by its class alone.
QVariantMap componentDictionary(
    int index, const QString &type, const QVariantList &children, const QString &title = {})
{
    QVariantMap properties;
    if (!title.isEmpty())
        properties.insert(QStringLiteral("title"), title);
    return { { QStringLiteral("index"), index }, { QStringLiteral("class"), type },
        { QStringLiteral("types"), QVariantList { type } },
        { QStringLiteral("components"), children }, { QStringLiteral("properties"), properties } };
}

// A window holding a view with the buttons A and B, and an empty view.
QVariantMap buttonsTree()
{
    return { { QStringLiteral("1"),
                 componentDictionary(1, QStringLiteral("NSWindow"), QVariantList { 2, 5 }) },
        { QStringLiteral("2"), componentDictionary(2, QStringLiteral("NSView"), { 3, 4 }) },
        { QStringLiteral("3"),
            componentDictionary(3, QStringLiteral("NSButton"), {}, QStringLiteral("A")) },
        { QStringLiteral("4"),
            componentDictionary(4, QStringLiteral("NSButton"), {}, QStringLiteral("B")) },
        { QStringLiteral("5"), componentDictionary(5, QStringLiteral("NSView"), {}) } };
}

} // namespace

void InterfaceServerTest::childListChangesReachTheOutline_data()
{
    // Replaced dictionaries of the buttons tree; no value removes one.
    QTest::addColumn<QVariantMap>("replaced");
    // The lines below hold the expected order of the nodes from the window down. View 5 is the
    // last line in most rows because it is the window's second child and is empty there.
    QTest::addColumn<QStringList>("expected");

    const QString window = QStringLiteral("NSWindow");
    const QString view = QStringLiteral("  NSView");
    const QString a = QStringLiteral("    NSButton - A");
    const QString b = QStringLiteral("    NSButton - B");
    QTest::newRow("a title only") << QVariantMap { { QStringLiteral("3"),
        componentDictionary(3, QStringLiteral("NSButton"), {}, QStringLiteral("C")) } }
                                  << QStringList { window, view, QStringLiteral("    NSButton - C"),
                                         b, view };
    QTest::newRow("children in another order") << QVariantMap {
        { QStringLiteral("2"), componentDictionary(2, QStringLiteral("NSView"), { 4, 3 }) }
    } << QStringList { window, view, b, a, view };
    QTest::newRow("a child moved to the other view") << QVariantMap {
        { QStringLiteral("2"), componentDictionary(2, QStringLiteral("NSView"), { 3 }) },
        { QStringLiteral("5"), componentDictionary(5, QStringLiteral("NSView"), { 4 }) }
    } << QStringList { window, view, a, view, b };
    // The child leaves its parent's list and the table as well. With the dictionary alone removed,
    // the list would still name 4 and a bare component would stay in its place.
    QTest::newRow("a child gone") << QVariantMap {
        { QStringLiteral("2"), componentDictionary(2, QStringLiteral("NSView"), { 3 }) },
        { QStringLiteral("4"), QVariant() }
    } << QStringList { window, view, a, view };
    QTest::newRow("a new child") << QVariantMap {
        { QStringLiteral("2"), componentDictionary(2, QStringLiteral("NSView"), { 3, 4, 6 }) },
        { QStringLiteral("6"),
            componentDictionary(6, QStringLiteral("NSButton"), {}, QStringLiteral("D")) }
    } << QStringList { window, view, a, b, QStringLiteral("    NSButton - D"), view };
}

// Only a tree that changes which components there are or where they stand rebuilds the
// outline's nodes; every such change reaches the outline.
void InterfaceServerTest::childListChangesReachTheOutline()
{
    QFETCH(QVariantMap, replaced);
    QFETCH(QStringList, expected);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    const auto send = [this](const QVariantMap &components) {
        m_peer->sendMessage(
            QVariantMap { { QStringLiteral("result"), QStringLiteral("get-components") },
                { QStringLiteral("rootComponents"), QVariantList { 1 } },
                { QStringLiteral("components"), components } });
        waitForSentinel();
    };
    send(buttonsTree());
    // Held as a shared pointer from before the change, so that the comparison at the end is made
    // with an object that still exists.
    const PZInterfaceTreeNodePtr root = model()->treeNodes().value(0);
    QVERIFY(root);

    QVariantMap changed = buttonsTree();
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
        if (it->isValid())
            changed.insert(it.key(), *it);
        else
            changed.remove(it.key());
    }
    send(changed);
    QCOMPARE(outline(model()->treeNodes()), expected);
    // However the children change, the window's own node must be kept. Replacing it would lose
    // what an outline keeps for the node, such as the selection.
    QCOMPARE(model()->treeNodes().value(0), root);
}

namespace {

// A window of six views, each holding buttons. In the later tree, every third button has
// another title, the second button of each view is gone, each view has a new button, and the
// first button of the first view has moved to the last view.
QVariantMap viewsTree(bool later)
{
    // The window is 1, the views 10 to 15 and the buttons 100 to 129, five to a view. The later
    // tree adds 1000 to 1005. Both trees come to 37 components, as six buttons go and six come.
    constexpr int views = 6;
    constexpr int buttons = 5;
    QVariantMap tree;
    QVariantList viewIndexes;
    QList<QVariantList> children(views);
    const auto button = [&tree](int index, const QString &title) {
        tree.insert(QString::number(index),
            componentDictionary(index, QStringLiteral("NSButton"), {}, title));
    };
    for (int view = 0; view < views; ++view) {
        for (int item = 0; item < buttons; ++item) {
            const int index = 100 + view * buttons + item;
            if (later && item == 1)
                continue;
            // Button 100 is left out here and put under the last view below, so it moves without
            // leaving the tree. View 15 then holds 125, 127, 128, 129, 1005 and 100, in this
            // order.
            if (later && view == 0 && item == 0)
                continue;
            children[view].append(index);
            // The titles change for indexes divisible by 3, such as 102 and 105. Button 100 is not
            // among them, so its move comes without a change of title.
            button(index,
                later && index % 3 == 0 ? QStringLiteral("Changed %1").arg(index)
                                        : QStringLiteral("Button %1").arg(index));
        }
        if (later) {
            children[view].append(1000 + view);
            button(1000 + view, QStringLiteral("New %1").arg(view));
        }
    }
    if (later) {
        children[views - 1].append(100);
        button(100, QStringLiteral("Button 100"));
    }
    for (int view = 0; view < views; ++view) {
        viewIndexes.append(10 + view);
        tree.insert(QString::number(10 + view),
            componentDictionary(10 + view, QStringLiteral("NSView"), children[view]));
    }
    tree.insert(
        QStringLiteral("1"), componentDictionary(1, QStringLiteral("NSWindow"), viewIndexes));
    return tree;
}

// Wraps the components as the target's answer, with component 1 as the only root. Trees made by
// the two functions above both have their window there.
QVariantMap treeMessage(const QVariantMap &components)
{
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), QVariantList { 1 } },
        { QStringLiteral("components"), components } };
}

// The outline a tree of componentDictionary() entries reads as.
QStringList expectedOutline(const QVariantMap &tree, int index = 1, int level = 0)
{
    // Works the expected text out from the message itself, with the same rule for a title: the
    // class alone, or class and title joined by a dash. A child without a dictionary would give an
    // empty line.
    const QVariantMap dictionary = tree.value(QString::number(index)).toMap();
    const QString title = dictionary.value(QStringLiteral("properties"))
                              .toMap()
                              .value(QStringLiteral("title"))
                              .toString();
    const QString type = dictionary.value(QStringLiteral("class")).toString();
    QStringList lines { QString(level * 2, u' ')
        + (title.isEmpty() ? type : QStringLiteral("%1 - %2").arg(type, title)) };
    for (const QVariant &child : dictionary.value(QStringLiteral("components")).toList())
        lines += expectedOutline(tree, child.toInt(), level + 1);
    return lines;
}

// The components of the tree, depth first, by index, indented by level.
QStringList shape(const PZInterfaceTreeNodeList &nodes, int level = 0)
{
    QStringList lines;
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        // Uses indexes where outline() uses titles. Titles already change while a tree is being
        // read, so indexes are what shows whether the nodes themselves still stand for the tree
        // before.
        lines.append(QString(level * 2, u' ') + QString::number(node->component()->index()));
        lines += shape(node->childNodes(), level + 1);
    }
    return lines;
}

QStringList expectedShape(const QVariantMap &tree, int index = 1, int level = 0)
{
    QStringList lines { QString(level * 2, u' ') + QString::number(index) };
    const QVariantMap dictionary = tree.value(QString::number(index)).toMap();
    for (const QVariant &child : dictionary.value(QStringLiteral("components")).toList())
        lines += expectedShape(tree, child.toInt(), level + 1);
    return lines;
}

// Notes the turn of the event loop in which each change is heard, and may act on the first.
class TurnRecorder : public platform::KeyValueObserver
{
public:
    // Points to a counter that the test raises at each turn of the loop. It has to be set before
    // the recorder is registered, because a notification reads it without asking.
    const int *turn = nullptr;
    QList<int> turns;
    std::function<void()> onFirst;
    void observeValue(const QString &, QObject *, const QVariantMap &, void *) override
    {
        turns.append(*turn);
        // Called after the first turn has been noted, so what it does may lead to further
        // notifications without being called again itself.
        if (turns.size() == 1 && onFirst)
            onFirst();
    }
};

} // namespace

// A window of 50,000 mixed widgets reports about 117,000 components: all of them are read and
// each has its node in the outline.
void InterfaceServerTest::treeOfALargeApplicationIsShownWhole()
{
    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    // The window holds 60,000 views of a button each: the buttons are the last nodes made.
    constexpr int views = 60'000;
    // One window, 60,000 views and 60,000 buttons make 120,001. The last view is 60,001 and its
    // button 120,001, so the count is also the index of the last node made.
    constexpr int count = 1 + 2 * views;
    QVariantList viewIndexes;
    QVariantMap components;
    for (int view = 2; view < 2 + views; ++view) {
        // The views take 2 to 60,001 and their buttons 60,002 to 120,001, so the two ranges do not
        // meet.
        const int button = view + views;
        viewIndexes.append(view);
        components.insert(QString::number(view),
            componentDictionary(view, QStringLiteral("NSView"), QVariantList { button }));
        components.insert(
            QString::number(button), componentDictionary(button, QStringLiteral("NSButton"), {}));
    }
    components.insert(
        QStringLiteral("1"), componentDictionary(1, QStringLiteral("NSWindow"), viewIndexes));
    m_peer->sendMessage(treeMessage(components));
    QTRY_COMPARE_WITH_TIMEOUT(server()->interfaceComponentsByIndex().size(), count, 120000);
    // The table may be complete before the nodes are, so the last node is waited for on its own.
    QTRY_VERIFY_WITH_TIMEOUT(nodeOf(count), 120000);
}

void InterfaceServerTest::treeReadInPassesEndsAsOneRead_data()
{
    // The most components that one pass may read. The tree has 37, so 1 and 5 need several turns
    // of the loop, while 0 sets no such count.
    QTest::addColumn<int>("passLength");

    QTest::newRow("one pass") << 0;
    QTest::newRow("one component a pass") << 1;
    QTest::newRow("five components a pass") << 5;
}

// A tree read over several turns of the event loop leaves the outline and the components as
// one read does, and the message that came right after the tree is applied after it.
void InterfaceServerTest::treeReadInPassesEndsAsOneRead()
{
    QFETCH(int, passLength);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    m_peer->sendMessage(treeMessage(viewsTree(false)));
    waitForSentinel();
    QCOMPARE(outline(model()->treeNodes()), expectedOutline(viewsTree(false)));
    const PZInterfaceTreeNodePtr root = model()->treeNodes().value(0);
    // Set after the first tree, so the limit applies to the change from one tree to the next and
    // not to the preparation of the test.
    server()->setMaxComponentsPerPass(passLength);

    int turn = 0;
    QTimer turns;
    // A timer with no interval fires once per turn of the event loop, so its count tells whether
    // two notifications were heard in the same turn.
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, [&turn] { ++turn; });
    turns.start();
    TurnRecorder recorder;
    recorder.turn = &turn;
    QStringList shapeWhenHeard;
    // Taken during the first notification, when at least one component has changed: at that moment
    // the nodes must still be those of the tree before.
    recorder.onFirst = [&] { shapeWhenHeard = shape(model()->treeNodes()); };
    const QString key = PZInterfaceComponent::Key::componentTitle;
    // The shared pointers keep components alive that the later tree drops, so that their observers
    // can still be removed afterwards.
    QList<PZInterfaceComponentPtr> observed;
    for (const PZInterfaceComponentPtr &component : server()->interfaceComponentsByIndex()) {
        observed.append(component);
        platform::addObserver(component.get(), &recorder, key, {}, nullptr);
    }
    const qsizetype refreshes = m_shell->events.count(QStringLiteral("refresh"));

    // Component 1005 comes only with the later tree. The answer for it is sent right behind the
    // tree, so applied too early it would name an unknown component and be lost.
    askFor(QStringLiteral("get-properties"), 1005);
    m_peer->sendMessage(treeMessage(viewsTree(true)));
    m_peer->sendMessage(
        QVariantMap { { QStringLiteral("result"), QStringLiteral("get-properties") },
            { QStringLiteral("component"), 1005 },
            { QStringLiteral("properties"),
                QVariantMap { { QStringLiteral("title"), QStringLiteral("Later") } } } });
    waitForSentinel();
    for (const PZInterfaceComponentPtr &component : std::as_const(observed))
        platform::removeObserver(component.get(), &recorder, key, nullptr);

    // The expected result is the later tree with one title replaced: 1005 reads "Later" instead of
    // "New 5".
    QVariantMap later = viewsTree(true);
    QVariantMap last = later.value(QStringLiteral("1005")).toMap();
    last.insert(QStringLiteral("properties"),
        QVariantMap { { QStringLiteral("title"), QStringLiteral("Later") } });
    later.insert(QStringLiteral("1005"), last);
    QCOMPARE(outline(model()->treeNodes()), expectedOutline(later));
    QCOMPARE(model()->treeNodes().value(0), root);
    QCOMPARE(m_shell->events.count(QStringLiteral("refresh")), refreshes + 1);
    QVERIFY(!server()->isReadingTree());
    QVERIFY(!model()->isUpdating());
    // The nodes stood for the tree before until the whole tree was read.
    QCOMPARE(shapeWhenHeard, expectedShape(viewsTree(false)));
    QCOMPARE(shape(model()->treeNodes()), expectedShape(later));
    QVERIFY(!recorder.turns.isEmpty());
    // With a limit the first and the last change have to be heard in different turns, which shows
    // that the reading was in fact divided.
    if (passLength > 0)
        QVERIFY(recorder.turns.last() > recorder.turns.first());
}

void InterfaceServerTest::treeReadEndsWithTheConnection_data()
{
    // 0 closes the connection from inside a notification, 1 closes it from a queued call, and 2
    // deletes the server from a queued call.
    QTest::addColumn<int>("end");
    // The most components a pass reads (0: as many as its time allows).
    QTest::addColumn<int>("perPass");

    QTest::newRow("disconnect within a pass") << 0 << 1;
    QTest::newRow("disconnect within a pass with room left") << 0 << 0;
    QTest::newRow("disconnect between passes") << 1 << 1;
    QTest::newRow("server destroyed between passes") << 2 << 1;
}

// The end of the connection, or of the server, in the middle of a tree read ends the read:
// nothing of it is applied or reported, and nothing runs on for it afterwards.
void InterfaceServerTest::treeReadEndsWithTheConnection()
{
    QFETCH(int, end);
    QFETCH(int, perPass);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    m_peer->sendMessage(treeMessage(viewsTree(false)));
    waitForSentinel();
    server()->setMaxComponentsPerPass(perPass);
    QPointer<PZInterfaceServer> ended = server();
    // A plain pointer to the shell for the lambdas, which also serves as the context object of the
    // queued calls: they are dropped if the shell goes first.
    ShellStandIn *shell = m_shell.get();
    int turn = 0;
    TurnRecorder recorder;
    recorder.turn = &turn;
    recorder.onFirst = [&] {
        if (end == 0) {
            ended->closeConnection();
            // What the end let go of on the decode queue is gone before the pass goes on.
            ended->server()->waitForDecodeQueue();
        } else if (end == 1) {
            // A queued call runs in a later turn of the loop, after the pass that caused it has
            // returned, and so between two passes.
            QMetaObject::invokeMethod(
                shell, [&ended] { ended->closeConnection(); }, Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(
                shell,
                [&ended, shell] {
                    // Deleting the server reports no disconnect, so the shell would not take it
                    // off its list; left there, it would be deleted again in cleanup().
                    shell->servers.removeAll(ended.data());
                    delete ended.data();
                },
                Qt::QueuedConnection);
        }
    };
    const QString key = PZInterfaceComponent::Key::componentTitle;
    QList<PZInterfaceComponentPtr> observed;
    for (const PZInterfaceComponentPtr &component : server()->interfaceComponentsByIndex()) {
        observed.append(component);
        platform::addObserver(component.get(), &recorder, key, {}, nullptr);
    }
    m_shell->events.clear();

    m_peer->sendMessage(treeMessage(viewsTree(true)));
    // After a close the shell deletes the server in a later turn, so this wait gives a read that
    // wrongly goes on the time to be heard.
    QTRY_VERIFY(!ended);
    for (const PZInterfaceComponentPtr &component : std::as_const(observed))
        platform::removeObserver(component.get(), &recorder, key, nullptr);
    // The read went no further than the component that heard of the end.
    QCOMPARE(recorder.turns.size(), 1);
    QVERIFY(!m_shell->events.contains(QStringLiteral("refresh")));
    // Destroying the server is not an end of the connection that the shell hears of; in the two
    // other ways it is told.
    QCOMPARE(m_shell->events.contains(QStringLiteral("disconnect")), end != 2);
}

void InterfaceServerTest::reconcilingInPassesMeetsWhatComesMeanwhile_data()
{
    QTest::addColumn<int>("meanwhile");

    QTest::newRow("refresh and the next tree") << 0;
    QTest::newRow("disconnect") << 1;
    QTest::newRow("server destroyed") << 2;
}

// The nodes follow a tree over several turns of the event loop, one node a pass. A refresh
// asked for meanwhile, and the tree that answers it, wait for the one under way and are
// applied after it; the end of the connection, or of the server, ends the reconciling: nothing
// of it is applied or reported, and nothing runs on for it afterwards.
void InterfaceServerTest::reconcilingInPassesMeetsWhatComesMeanwhile()
{
    QFETCH(int, meanwhile);

    QVERIFY(connectPeer(windowFixture()));
    QVERIFY(refreshed());
    m_peer->sendMessage(treeMessage(viewsTree(false)));
    waitForSentinel();
    // One component or node a pass stretches the work over many turns, so that the timer below
    // finds the nodes half done.
    server()->setMaxComponentsPerPass(1);
    QPointer<PZInterfaceServer> watched = server();
    // Hides the helper model() for the rest of the test on purpose: after the end the helper would
    // give null at once, while this pointer shows when the model is really destroyed.
    QPointer<PZInterface> model = watched->interface();
    const PZInterfaceTreeNodeList rootsBefore = model->treeNodes();
    const QStringList shapeBefore = shape(rootsBefore);
    const qsizetype refreshes = m_shell->events.count(QStringLiteral("refresh"));
    const qsizetype requests = m_peer->received().size();

    // Acts once, at the first turn of the loop that finds the nodes being reconciled.
    bool acted = false;
    QStringList shapeMeanwhile;
    QTimer turn;
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, [&] {
        // The order of the tests matters: the flag is set only once the model is being reconciled,
        // since the first two conditions end the expression before it.
        if (!model || !model->isUpdatingTreeNodes() || std::exchange(acted, true))
            return;
        shapeMeanwhile = shape(model->treeNodes());
        QVERIFY(watched->isReadingTree());
        if (meanwhile == 0) {
            // The peer leaves the answer to the test: the tree before the change again.
            m_peer->holdAnswersTo({ QStringLiteral("get-components") });
            // The question goes out while the tree before is still being applied, and the test's
            // own message answers it. Both trees have to be reported, one after the other, hence
            // two refreshes.
            watched->refresh();
            m_peer->sendMessage(treeMessage(viewsTree(false)));
        } else if (meanwhile == 1) {
            watched->closeConnection();
        } else {
            m_shell->servers.removeAll(watched.data());
            delete watched.data();
        }
    });
    turn.start();
    m_peer->sendMessage(treeMessage(viewsTree(true)));
    QTRY_VERIFY(acted);
    // Even with part of the nodes matched, observers must see the old order complete and not a
    // mixture.
    QCOMPARE(shapeMeanwhile, shapeBefore);
    if (meanwhile == 0) {
        // The tree that answered the refresh came after the one under way.
        QTRY_COMPARE(m_shell->events.count(QStringLiteral("refresh")), refreshes + 2);
        // The questions may reach the peer after the answer has been applied, as the test did not
        // wait for them before it sent that answer.
        QTRY_VERIFY(m_peer->received().size() >= requests + refreshCommands.size());
        QVERIFY(!watched->isReadingTree());
        QVERIFY(!model->isUpdatingTreeNodes());
        QVERIFY(!model->isUpdating());
        QCOMPARE(shape(model->treeNodes()), expectedShape(viewsTree(false)));
        QCOMPARE(outline(model->treeNodes()), expectedOutline(viewsTree(false)));
        // The tree changed there and back, and the root is still the same node: neither way
        // replaced it.
        QCOMPARE(model->treeNodes().value(0), rootsBefore.value(0));
    } else {
        QTRY_VERIFY(!model);
        QTRY_VERIFY(!PZReleasePending());
        // Checked after all releases have ended, so a report from work that ran on would have
        // arrived by now.
        QCOMPARE(m_shell->events.count(QStringLiteral("refresh")), refreshes);
        QCOMPARE(m_shell->events.contains(QStringLiteral("disconnect")), meanwhile == 1);
    }
}

namespace {

// What observers can read of a server's tree at one moment, by component index: the model's
// roots, the table of components and the nodes.
QString shownTree(const QList<quint64> &roots, QList<quint64> table, const QStringList &nodes)
{
    // Roots, table and nodes go into one text, so that a single comparison finds any of the three
    // that belongs to another tree than the others.
    const auto joined = [](const QList<quint64> &indexes) {
        QStringList texts;
        for (const quint64 index : indexes)
            texts.append(QString::number(index));
        return texts.join(u' ');
    };
    // The keys of a hash come in no fixed order; sorted, the same table always gives the same
    // text.
    std::sort(table.begin(), table.end());
    return QStringLiteral("roots %1; table %2; nodes\n%3")
        .arg(joined(roots), joined(table), nodes.join(u'\n'));
}

QString shownTree(PZInterfaceServer *server)
{
    PZInterface *model = server->interface();
    if (!model)
        return QStringLiteral("no model");
    QList<quint64> roots;
    for (const PZInterfaceComponentPtr &component : model->components())
        roots.append(component->index());
    return shownTree(roots, server->interfaceComponentsByIndex().keys(), shape(model->treeNodes()));
}

// The text that a tree should give, in the same form as for a server. The root is 1, as
// treeMessage() has it.
QString shownTree(const QVariantMap &tree)
{
    QList<quint64> table;
    for (const QString &key : tree.keys())
        table.append(key.toULongLong());
    return shownTree({ 1 }, table, expectedShape(tree));
}

} // namespace

void InterfaceServerTest::treeReadInPassesShowsOneWholeTree_data()
{
    // With "first" there is no tree before, so the state before is empty in all three parts. With
    // "peerLeaves" the connection ends during the matching, and the new tree must not appear.
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("peerLeaves");

    QTest::newRow("first tree") << true << false;
    QTest::newRow("next tree") << false << false;
    QTest::newRow("peer leaves while the nodes are matched") << false << true;
}

// A tree read and reconciled one component a pass: at every turn of the event loop the roots,
// the table and the nodes are all of the tree before or all of the new one. A peer that leaves
// meanwhile ends the read, and what it made is let go of.
void InterfaceServerTest::treeReadInPassesShowsOneWholeTree()
{
    QFETCH(bool, first);
    QFETCH(bool, peerLeaves);

    QVERIFY(connectPeer(windowFixture()));
    if (!first) {
        m_peer->sendMessage(treeMessage(viewsTree(false)));
        waitForSentinel();
    }
    QPointer<PZInterfaceServer> watched = server();
    QPointer<PZInterface> model = watched->interface();
    watched->setMaxComponentsPerPass(1);
    const QString before = shownTree(watched);
    const QString after = shownTree(viewsTree(true));
    // Checks the starting point itself: a server that had already asked for a tree by itself would
    // make the row "first tree" test something else.
    QCOMPARE(before, first ? shownTree({}, {}, {}) : shownTree(viewsTree(false)));
    QStringList seen;
    int turnsReading = 0;
    bool left = false;
    QTimer turn;
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, [&] {
        if (!watched || !watched->isConnected())
            return;
        turnsReading += watched->isReadingTree() ? 1 : 0;
        const QString shown = shownTree(watched);
        // Keeps each distinct state once, so a long read leaves a few texts to check instead of
        // one for each turn.
        if (!seen.contains(shown))
            seen.append(shown);
        // The peer closes once, at the first turn that finds nodes being matched, when the
        // components have been read but the new tree is not yet shown.
        if (peerLeaves && !left && model && model->isUpdatingTreeNodes()) {
            left = true;
            m_peer->close();
        }
    });
    turn.start();
    const qsizetype refreshes = m_shell->events.count(QStringLiteral("refresh"));
    m_peer->sendMessage(treeMessage(viewsTree(true)));
    if (peerLeaves) {
        QTRY_VERIFY(left);
        // Waits for the server itself to go, and then for the releases, so the parts made for the
        // unfinished tree have been let go of as well.
        QTRY_VERIFY(!watched);
        QVERIFY(!model);
        QTRY_VERIFY(!PZReleasePending());
    } else {
        QTRY_COMPARE(m_shell->events.count(QStringLiteral("refresh")), refreshes + 1);
        QCOMPARE(shownTree(watched), after);
    }
    turn.stop();
    // A read that fitted into one turn would never be seen half done, and the checks below would
    // pass without proving anything.
    QVERIFY2(turnsReading > 1, qPrintable(QString::number(turnsReading)));
    for (const QString &shown : std::as_const(seen)) {
        // Any other text is a mixture, for example the new table with the old nodes; the message
        // prints all three states so that the difference can be found.
        QVERIFY2(shown == before || shown == after,
            qPrintable(
                QStringLiteral("before:\n%1\nafter:\n%2\nshown:\n%3").arg(before, after, shown)));
    }
}

} // namespace

// Provides main() with an application object and an event loop, which sockets, timers and queued
// calls need. The class has Q_OBJECT inside a source file, so the generated code has to be
// included after it, as the next line does.
QTEST_MAIN(InterfaceServerTest)
#include "tst_interfaceserver.moc"
