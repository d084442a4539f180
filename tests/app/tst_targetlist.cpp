#include "app/componentoutlinecontroller.h"
#include "app/componentoutlinecontrollerdelegate.h"
#include "apptesting.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/treecontroller.h"
#include "platform/value.h"
#include "support/testkit/outlineexpansion.h"
#include "uikit/outlineview.h"
#include "uikit/view.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <memory>
#include <vector>

namespace {

// Stands for the main window controller: wraps every connection in an interface server, keeps
// it (a disconnected one too) and records the outline's reports.
class Targets : public QObject,
                public PZServiceDelegate,
                public PZInterfaceServerDelegate,
                public PZComponentOutlineControllerDelegate
{
public:
    void serviceDidConnectServer(PZService *, PZServer *server) override
    {
        m_servers.push_back(std::make_unique<PZInterfaceServer>(server));
        m_servers.back()->setDelegate(this);
    }
    void interfaceServerDidEncounterError(PZInterfaceServer *, const platform::Error &) override { }
    void interfaceServerDidDisconnect(PZInterfaceServer *) override { }
    void interfaceServerDidGetInfo(PZInterfaceServer *) override { }
    void interfaceServerDidRefreshInterface(PZInterfaceServer *) override { }
    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *, PZInterfaceComponent *) override
    { }
    void interfaceServerDidChangeValueForKey(PZInterfaceServer *, const QString &,
        const QVariantMap &, PZInterfaceComponent *, quint64) override
    { }
    void componentOutlineControllerDidSelectServer(
        PZComponentOutlineController *, PZInterfaceServer *server) override
    {
        selections.append(server);
    }
    void componentOutlineControllerDidChooseServer(
        PZComponentOutlineController *, PZInterfaceServer *server) override
    {
        selections.append(server);
    }
    void componentOutlineControllerDidSelectTreeNodes(
        PZComponentOutlineController *, const PZInterfaceTreeNodeList &) override
    { }

    // The server of the peer connected from this port, once its claim of this process has been
    // found true: a target the outline may choose unasked.
    PZInterfaceServer *checkedServerOfPeerPort(quint16 port) const
    {
        for (const auto &server : m_servers) {
            if (server->server()->peerPort() == port
                && server->processClaim() == PZInterfaceServer::ProcessClaim::Owned)
                return server.get();
        }
        return nullptr;
    }

    QList<PZInterfaceServer *> selections;

private:
    std::vector<std::unique_ptr<PZInterfaceServer>> m_servers;
};

QVariantList listOf(const QList<PZInterfaceServer *> &servers)
{
    QVariantList list;
    for (PZInterfaceServer *server : servers)
        list.append(platform::fromObject(server));
    return list;
}

// A target's tree: component 1 is the root, and the children of each component are given.
QVariantMap treeMessage(const QHash<int, QList<int>> &children)
{
    QVariantMap components;
    const auto add = [&](int index) {
        QVariantList kids;
        for (const int child : children.value(index))
            kids.append(child);
        components.insert(QString::number(index),
            QVariantMap { { QStringLiteral("index"), index },
                { QStringLiteral("class"), QStringLiteral("QWidget") },
                { QStringLiteral("components"), kids } });
    };
    add(1);
    for (const QList<int> &kids : children) {
        for (const int child : kids)
            add(child);
    }
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), QVariantList { 1 } },
        { QStringLiteral("components"), components } };
}

qsizetype componentCount(const QHash<int, QList<int>> &children)
{
    qsizetype count = 1;
    for (const QList<int> &kids : children)
        count += kids.size();
    return count;
}

QList<quint64> selectedComponents(const PZInterface *interface)
{
    QList<quint64> selected;
    for (const PZInterfaceTreeNodePtr &node : interface->selectedTreeNodes())
        selected.append(node->component()->index());
    return selected;
}

// The components the target holds once it holds the count expected, or after 20 s: one wait,
// where a failing QTRY_COMPARE_WITH_TIMEOUT waits again as long to report its own.
qsizetype componentsOnceRead(const PZInterfaceServer *target, qsizetype expected)
{
    (void)QTest::qWaitFor(
        [&] { return target->interfaceComponentsByIndex().size() == expected; }, 20000);
    return target->interfaceComponentsByIndex().size();
}

// Runs the event loop a turn at a time until the condition holds, for at most the turns given;
// false after 20 s.
template <typename Condition>
bool runTurnsUntil(Condition condition, int turns = std::numeric_limits<int>::max())
{
    const QDeadlineTimer deadline(20000);
    for (int turn = 0; turn < turns && !condition() && !deadline.hasExpired(); ++turn)
        QCoreApplication::processEvents();
    return condition();
}

// The outline's work in passes (rows inserted and followed, "*", select all, a selection read)
// takes a pass per turn and gets on at every pass, so it ends within these turns however slow
// the machine: the largest tree here settles in about 75. Work that never ends, or a pass that
// keeps coming back without getting on, fails once they have gone, not after a long wait.
constexpr int outlineTurns = 1000;

// The target list of the outline's connection bar on its own, fed by a listener with test
// peers: "No Target", the first target chosen by itself, "Not Connected" for a target whose
// connection ended, and the connect toggle that shows the listener.
class TargetListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noTargetUntilOneIsListed();
    void rowsFollowTheListedTargets();
    void targetWhoseConnectionEndedShowsNotConnected();
    void connectToggleShowsTheListener();
    void largeSelectionIsReadOverTurnsAndANewerOneWins();
    void rowsArrivingMeanwhileAreExpandedAndSelected_data();
    void rowsArrivingMeanwhileAreExpandedAndSelected();

private:
    PZInterfaceServer *connectPeer();
    bool showsNoTarget() const;
    bool showsTheOutline() const;
    QList<quint64> shownComponents(bool selected) const;
    QString outlineWorkLeft() const;
    QString settleOutline() const;

    std::unique_ptr<Targets> m_targets;
    std::unique_ptr<PZService> m_service;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<PZComponentOutlineController> m_outline;
    std::vector<std::unique_ptr<testpeer::Peer>> m_peers;
};

void TargetListTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("org.ocellan.Ocellan"));

    // Every test needs a peer identified as this process, and most its trees shown one after
    // another, a large one read over passes among them. A listener or a channel that fails at
    // that ends the run here, instead of failing each test after its own waits.
    init();
    if (QTest::currentTestFailed())
        return;
    PZInterfaceServer *target = connectPeer();
    QVERIFY2(target, "A peer connected to the listener is not identified as this process");
    target->refresh();
    QVERIFY2(
        QTest::qWaitFor(
            [target] { return target->interface() && target->interface()->hasTreeNodes(); }, 20000),
        "The tree a peer answers with is not shown");
    QHash<int, QList<int>> window;
    for (int index = 2; index <= 3001; ++index)
        window[1].append(index);
    m_peers.back()->sendMessage(treeMessage(window));
    QCOMPARE(componentsOnceRead(target, componentCount(window)), componentCount(window));
    cleanup();
}

void TargetListTest::init()
{
    m_targets = std::make_unique<Targets>();
    m_service = std::make_unique<PZService>();
    m_service->setDelegate(m_targets.get());
    m_service->start();
    QVERIFY(m_service->isStarted());
    m_outline = std::make_unique<PZComponentOutlineController>();
    m_outline->setDelegate(m_targets.get());
    m_outline->setService(m_service.get());
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(m_outline->view());
    m_window->resize(300, 500);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TargetListTest::cleanup()
{
    m_window.reset();
    m_outline.reset();
    m_peers.clear();
    m_service.reset();
    m_targets.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

PZInterfaceServer *TargetListTest::connectPeer()
{
    m_peers.push_back(apptesting::makePeer(
        { { QStringLiteral("processIdentifier"), QCoreApplication::applicationPid() } }));
    m_peers.back()->connectToListener(QStringLiteral("127.0.0.1"), m_service->port());
    const auto server = [this] {
        return m_peers.back()->isConnected()
            ? m_targets->checkedServerOfPeerPort(m_peers.back()->localPort())
            : nullptr;
    };
    (void)QTest::qWaitFor([&] { return server() != nullptr; }, apptesting::loadedMachineWait);
    return server();
}

bool TargetListTest::showsNoTarget() const
{
    const QComboBox *popUp = m_outline->serversPopUpButton();
    return !popUp->isEnabled() && popUp->currentIndex() == -1
        && popUp->placeholderText() == QStringLiteral("No Target");
}

// The outline, not the "Not Connected" label.
bool TargetListTest::showsTheOutline() const
{
    return m_outline->outlineView()->isVisible() && !m_outline->notConnectedLabel()->isVisible();
}

void TargetListTest::noTargetUntilOneIsListed()
{
    QVERIFY(showsNoTarget());
    QVERIFY(!showsTheOutline());
    QVERIFY(m_outline->notConnectedLabel()->isVisible());

    // The first target listed is chosen at once, and the delegate told.
    PZInterfaceServer *first = connectPeer();
    QVERIFY(first);
    m_outline->setServers(listOf({ first }));
    QVERIFY(m_outline->serversPopUpButton()->isEnabled());
    QCOMPARE(m_outline->serversPopUpButton()->currentIndex(), 0);
    QCOMPARE(m_outline->selectedServer(), first);
    QCOMPARE(m_targets->selections, QList<PZInterfaceServer *> { first });
    QVERIFY(showsTheOutline());

    // A second one joins the list; the choice stays.
    PZInterfaceServer *second = connectPeer();
    QVERIFY(second);
    m_outline->setServers(listOf({ first, second }));
    QCOMPARE(m_outline->serversPopUpButton()->count(), 2);
    QCOMPARE(m_outline->selectedServer(), first);
    QCOMPARE(m_targets->selections.size(), 1);

    // None listed: "No Target" again, and the delegate is told there is none.
    m_outline->setServers({});
    QVERIFY(showsNoTarget());
    QVERIFY(!m_outline->selectedServer());
    QCOMPARE(m_targets->selections,
        (QList<PZInterfaceServer *> { first, static_cast<PZInterfaceServer *>(nullptr) }));
    QVERIFY(!showsTheOutline());
}

// The list has a row per target listed, in their order: one listed before those already there
// gets a row of its own at the top, and the chosen target keeps its row wherever it moves.
void TargetListTest::rowsFollowTheListedTargets()
{
    PZInterfaceServer *a = connectPeer();
    PZInterfaceServer *b = connectPeer();
    PZInterfaceServer *c = connectPeer();
    QVERIFY(a && b && c);
    const QComboBox *popUp = m_outline->serversPopUpButton();
    const auto rows = [popUp] {
        QList<PZInterfaceServer *> shown;
        for (int row = 0; row < popUp->count(); ++row)
            shown.append(
                qobject_cast<PZInterfaceServer *>(platform::objectValue(popUp->itemData(row))));
        return shown;
    };
    m_outline->setServers(listOf({ b }));
    QCOMPARE(m_outline->selectedServer(), b);
    const QList<QList<PZInterfaceServer *>> lists { { a, b }, { a, b, c }, { b, c }, { c, a, b },
        { b } };
    for (const QList<PZInterfaceServer *> &listed : lists) {
        m_outline->setServers(listOf(listed));
        QCOMPARE(rows(), listed);
        QCOMPARE(m_outline->selectedServer(), b);
        QCOMPARE(popUp->currentIndex(), listed.indexOf(b));
    }
}

// Until the main window removes it, a target whose connection ended stays chosen in the list,
// and the column says it is not connected.
void TargetListTest::targetWhoseConnectionEndedShowsNotConnected()
{
    PZInterfaceServer *target = connectPeer();
    QVERIFY(target);
    m_outline->setServers(listOf({ target }));
    QCOMPARE(m_outline->selectedServer(), target);
    QVERIFY(showsTheOutline());

    m_peers.back()->close();
    QTRY_VERIFY(!target->isConnected());
    QTRY_VERIFY(m_outline->notConnectedLabel()->isVisible());
    QVERIFY(!m_outline->outlineView()->isVisible());
    QCOMPARE(m_outline->selectedServer(), target);
}

// The toggle is never enabled; it shows whether the listener runs, and writing "started" from
// outside starts and stops nothing.
void TargetListTest::connectToggleShowsTheListener()
{
    QToolButton *toggle = m_outline->connectedButton();
    QVERIFY(!toggle->isEnabled());
    QVERIFY(toggle->isCheckable());
    QVERIFY(toggle->isChecked());
    QVERIFY(m_outline->isStarted());

    platform::setValue(m_outline.get(), false, QStringLiteral("started"));
    QVERIFY(m_service->isStarted());
    QVERIFY(toggle->isChecked());

    m_service->stop();
    QTRY_VERIFY(!toggle->isChecked());
    QVERIFY(!m_outline->isStarted());
    m_service->start();
    QTRY_VERIFY(toggle->isChecked());
}

// Every row of a large tree selected at once (Ctrl+A) reaches the interface over turns of the
// event loop, in display order; a row the user chooses meanwhile, or a selection the interface
// makes meanwhile, wins over the one still being read.
void TargetListTest::largeSelectionIsReadOverTurnsAndANewerOneWins()
{
    PZInterfaceServer *target = connectPeer();
    QVERIFY(target);
    m_outline->setServers(listOf({ target }));
    target->refresh();
    QTRY_VERIFY(target->interface() && target->interface()->hasTreeNodes());
    // One window with 3000 views.
    constexpr int count = 3001;
    QVariantMap components;
    QVariantList children;
    for (int index = 2; index <= count; ++index) {
        children.append(index);
        components.insert(QString::number(index),
            QVariantMap { { QStringLiteral("index"), index },
                { QStringLiteral("class"), QStringLiteral("QWidget") } });
    }
    components.insert(QStringLiteral("1"),
        QVariantMap { { QStringLiteral("index"), 1 }, { QStringLiteral("class"), "QWidget" },
            { QStringLiteral("components"), children } });
    m_peers.back()->sendMessage(
        QVariantMap { { QStringLiteral("result"), QStringLiteral("get-components") },
            { QStringLiteral("rootComponents"), QVariantList { 1 } },
            { QStringLiteral("components"), components } });
    QCOMPARE(componentsOnceRead(target, count), count);
    PZOutlineView *view = m_outline->outlineView();
    QTRY_COMPARE(view->model()->rowCount(), 1);
    const QModelIndex root = view->model()->index(0, 0);
    view->expand(root);
    QTRY_COMPARE(view->model()->rowCount(root), count - 1);
    PZInterface *interface = target->interface();
    const auto indexes = [interface] {
        QList<quint64> selected;
        for (const PZInterfaceTreeNodePtr &node : interface->selectedTreeNodes())
            selected.append(node->component()->index());
        return selected;
    };
    QList<quint64> all;
    for (quint64 index = 1; index <= count; ++index)
        all.append(index);
    const auto selectAll = [view] {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    };

    selectAll();
    QVERIFY(m_outline->isReadingSelection());
    QVERIFY(indexes().size() < count);
    QCOMPARE(settleOutline(), QString());
    QCOMPARE(indexes(), all);

    // A row chosen while the rows are read.
    view->clearSelection();
    QTRY_VERIFY(indexes().isEmpty());
    selectAll();
    QVERIFY(m_outline->isReadingSelection());
    view->selectionModel()->select(view->model()->index(4, 0, root),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(!m_outline->isReadingSelection());
    QCOMPARE(indexes(), QList<quint64> { 6 });

    // The interface's own selection, made while the rows are read.
    selectAll();
    QVERIFY(m_outline->isReadingSelection());
    const PZInterfaceTreeNodePtr third = interface->treeNodes().constFirst()->childNodes().at(2);
    interface->setSelectedTreeNodes({ third });
    QVERIFY(!m_outline->isReadingSelection());
    QCOMPARE(indexes(), QList<quint64> { 4 });
    QCOMPARE(view->selectionModel()->selectedRows(),
        QModelIndexList { view->model()->index(2, 0, root) });
}

// A long list of a refreshed tree arrives a share per turn, and lists changed by a refresh are
// followed over turns. "*", select all (Ctrl+A) or a click while the rows still come: "*" ends
// with every row open, the rows that came included; select all with every row shown selected,
// in the outline and in the interface, in display order; a clicked row is selected at once, in
// both, and stays the only one selected.
void TargetListTest::rowsArrivingMeanwhileAreExpandedAndSelected_data()
{
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<QString>("action");
    for (const char *refresh : { "a long list", "changed lists" }) {
        for (const char *action : { "*", "select all" })
            QTest::addRow("%s, %s", refresh, action) << refresh << action;
    }
    QTest::newRow("a long list, a click on a row that came")
        << QStringLiteral("a long list") << QStringLiteral("click");
}

void TargetListTest::rowsArrivingMeanwhileAreExpandedAndSelected()
{
    QFETCH(QString, refresh);
    QFETCH(QString, action);
    // The children of each component; the root is component 1.
    QHash<int, QList<int>> first;
    QHash<int, QList<int>> refreshed;
    if (refresh == QStringLiteral("a long list")) {
        // Two views, each with a view of its own; the refresh brings 6,000 such.
        first = { { 1, { 2, 4 } }, { 2, { 3 } }, { 4, { 5 } } };
        for (int child = 2; child <= 12000; child += 2) {
            refreshed[1].append(child);
            refreshed[child] = { child + 1 };
        }
    } else {
        // 1,500 views with a view each; the refresh gives each another, which has a view too.
        for (int child = 2; child < 6000; child += 4) {
            first[1].append(child);
            first[child] = { child + 1 };
            refreshed[1].append(child);
            refreshed[child] = { child + 1, child + 2 };
            refreshed[child + 2] = { child + 3 };
        }
    }
    PZInterfaceServer *target = connectPeer();
    QVERIFY(target);
    m_outline->setServers(listOf({ target }));
    target->refresh();
    QTRY_VERIFY(target->interface() && target->interface()->hasTreeNodes());
    m_peers.back()->sendMessage(treeMessage(first));
    QCOMPARE(componentsOnceRead(target, componentCount(first)), componentCount(first));
    PZOutlineView *view = m_outline->outlineView();
    QTRY_COMPARE(view->model()->rowCount(), 1);
    const QModelIndex root = view->model()->index(0, 0);
    // Every row open: every list is read, and followed.
    view->setFocus();
    view->setCurrentIndex(root);
    QTest::keyClick(view, Qt::Key_Asterisk);
    QCOMPARE(settleOutline(), QString());
    QVERIFY(testkit::allExpanded(view));
    platform::TreeController *tree = m_outline->treeNodesController();
    tree->setMaxNodesInsertedPerPass(250);
    tree->setMaxListsFollowedPerTurn(20);

    m_peers.back()->sendMessage(treeMessage(refreshed));
    QVERIFY(runTurnsUntil([tree] { return tree->isInserting() || tree->isFollowing(); }));
    QList<quint64> clicked;
    if (action == QStringLiteral("*")) {
        QTest::keyClick(view, Qt::Key_Asterisk);
    } else if (action == QStringLiteral("select all")) {
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    } else {
        const QModelIndex row = view->model()->index(view->model()->rowCount(root) - 1, 0, root);
        clicked = { m_outline->treeNodeAtIndex(row)->component()->index() };
        view->scrollTo(row);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
        QCOMPARE(shownComponents(true), clicked);
        QCOMPARE(selectedComponents(target->interface()), clicked);
    }
    QCOMPARE(settleOutline(), QString());
    QCOMPARE(target->interfaceComponentsByIndex().size(), componentCount(refreshed));
    if (action == QStringLiteral("*")) {
        QVERIFY(testkit::allExpanded(view));
    } else if (action == QStringLiteral("select all")) {
        const QList<quint64> shown = shownComponents(false);
        QCOMPARE(shownComponents(true), shown);
        QCOMPARE(selectedComponents(target->interface()), shown);
    } else {
        QCOMPARE(shownComponents(true), clicked);
        QCOMPARE(selectedComponents(target->interface()), clicked);
    }
}

// The outline's work still under way, as "inserting rows, reading the selection"; empty once it
// has all ended.
QString TargetListTest::outlineWorkLeft() const
{
    const platform::TreeController *tree = m_outline->treeNodesController();
    const PZOutlineView *view = m_outline->outlineView();
    QStringList work;
    if (tree->isInserting())
        work.append(QStringLiteral("inserting rows"));
    if (tree->isFollowing())
        work.append(QStringLiteral("following changed lists"));
    if (view->isExpandingInPasses())
        work.append(QStringLiteral("expanding rows"));
    if (view->isSelectingAllInPasses())
        work.append(QStringLiteral("selecting every row"));
    if (m_outline->isReadingSelection())
        work.append(QStringLiteral("reading the selection"));
    return work.join(QStringLiteral(", "));
}

// Runs turns of the event loop until the outline's work has ended, for at most outlineTurns;
// the work left then, if any, as "still under way after 1000 turns: reading the selection".
QString TargetListTest::settleOutline() const
{
    if (runTurnsUntil([this] { return outlineWorkLeft().isEmpty(); }, outlineTurns))
        return {};
    return QStringLiteral("still under way after %1 turns: %2")
        .arg(outlineTurns)
        .arg(outlineWorkLeft());
}

// The components of the rows shown, in display order: all, or the selected ones. A model whose
// rows led back to their own parents would keep the walk going for ever: it stops past the
// rows of the largest tree these tests read, and the comparison then fails at once.
QList<quint64> TargetListTest::shownComponents(bool selected) const
{
    constexpr qsizetype mostRows = 1'000'000;
    const PZOutlineView *view = m_outline->outlineView();
    const QAbstractItemModel *model = view->model();
    QList<quint64> components;
    std::vector<QModelIndex> pending;
    for (int row = model->rowCount() - 1; row >= 0; --row)
        pending.push_back(model->index(row, 0));
    qsizetype walked = 0;
    while (!pending.empty() && ++walked <= mostRows) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        if (!selected || view->selectionModel()->isSelected(index))
            components.append(m_outline->treeNodeAtIndex(index)->component()->index());
        if (!view->isExpanded(index))
            continue;
        for (int row = model->rowCount(index) - 1; row >= 0; --row)
            pending.push_back(model->index(row, 0, index));
    }
    return components;
}

} // namespace

QTEST_MAIN(TargetListTest)
#include "tst_targetlist.moc"
