/*
 * Runs both ends of a connection in one process: a PZService listens, a CompanionClient connects
 * to its port over the loopback address, and a SampleWindow is the interface looked at. Shell
 * takes the delegate calls and keeps their counts and results. Tests edit components or click live
 * widgets and look for the effect on the other end. What crosses the connection needs the event
 * loop and is awaited with the QTRY macros, while the delegate call for an edit comes within
 * setValue() and is checked at once. init() and cleanup() build and drop the whole set-up around
 * each test.
 */
#include "companion/core/link/companionclient.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/interfacetreenode.h"
#include "connection/server.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/undomanager.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "samplewindow.h"
#include "support/testkit/ownconnection.h"

#include "ocellan_version.h"

#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// What the main window controller does with a connection, as far as this test needs it.
class Shell : public PZServiceDelegate, public PZInterfaceServerDelegate
{
public:
    void serviceDidConnectServer(PZService *service, PZServer *server) override
    {
        // A connection the helper turns down gets no interface server, and the one already held
        // stays.
        if (!testkit::keepsOwnConnection(server, service->port()))
            return;
        interfaceServer = std::make_unique<PZInterfaceServer>(server);
        // The delegate has to be in place before the info message comes in, since init() waits for
        // that call to be counted.
        interfaceServer->setDelegate(this);
    }
    void interfaceServerDidGetInfo(PZInterfaceServer *) override { ++infos; }
    void interfaceServerDidRefreshInterface(PZInterfaceServer *) override { ++refreshes; }
    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *, PZInterfaceComponent *component) override
    {
        picked = component;
    }
    // Records the undo of each edit, as the main window controller does, and drops it again
    // when the target refuses the edit.
    void interfaceServerDidChangeValueForKey(PZInterfaceServer *, const QString &key,
        const QVariantMap &change, PZInterfaceComponent *component, quint64 serial) override
    {
        ++edits;
        // The closure keeps its own copy of the old value, because by the time an undo runs the
        // component holds the new one.
        const QVariant old = change.value(platform::KeyValueChangeOldKey);
        // The serial ties an edit to a refusal that may come later, so the identifier of its undo
        // action is filed under it.
        undoActions.insert(serial, undoManager->registerUndo(component, [component, key, old] {
            platform::setValue(component, platform::nilForNull(old), key);
        }));
    }
    void interfaceServerDidRefuseValueForKey(PZInterfaceServer *, const QString &,
        const QVariantMap &, PZInterfaceComponent *, quint64 serial,
        const PZEditRefusal &why) override
    {
        ++refusals;
        refusal = why.text;
        // take() returns the identifier and drops the entry, so only the refused edit loses its
        // undo action and those of other edits stay.
        undoManager->removeAction(undoActions.take(serial));
    }
    void interfaceServerDidDisconnect(PZInterfaceServer *) override { ++disconnects; }
    void interfaceServerDidEncounterError(PZInterfaceServer *, const platform::Error &) override
    {
        ++errors;
    }

    // Empty until the service reports a connection.
    std::unique_ptr<PZInterfaceServer> interfaceServer;
    int infos = 0, refreshes = 0, edits = 0, disconnects = 0, errors = 0, refusals = 0;
    // Not owned: it points at a component of the interface server, and is null until a pick
    // arrives.
    PZInterfaceComponent *picked = nullptr;
    QString refusal;
    std::unique_ptr<platform::UndoManager> undoManager = std::make_unique<platform::UndoManager>();
    // Maps the serial of an edit to the identifier of its undo action. Entries of accepted edits
    // stay until init() replaces the Shell.
    QHash<quint64, quint64> undoActions;
};

class SampleWithInterfaceServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void reportsInfoWithTheVersion();
    void reportsTheWindowButtonsAndMenus();
    void editingATitleChangesTheLiveButton();
    void editFetchesASnapshotOfTheSelection();
    void clickInSelectionModeSelectsTheComponent();
    void clickOnAWidgetNewerThanTheTreeSelectsIt();
    void viewsKnowTheirSuperviewAndLayout();
    void refusedEditLeavesNoUndoStep();

private:
    void refresh();
    // Looks only at the components of the last tree received, so a test calls refresh() first or
    // waits for something that brings a new tree.
    PZInterfaceComponentPtr component(const QString &type, const QString &title) const;
    PZInterfaceServer *server() const { return m_shell.interfaceServer.get(); }

    // The service keeps this object's address as its delegate, so init() assigns a fresh value to
    // it in place.
    Shell m_shell;
    std::unique_ptr<PZService> m_service;
    std::unique_ptr<SampleWindow> m_window;
    std::unique_ptr<companion::CompanionClient> m_client;
};

void SampleWithInterfaceServerTest::init()
{
    PZInterfaceServer::setApplicationIdentifier(QStringLiteral("ocellan"));
    // Every count returns to 0, the pick to null, and a new undo manager replaces the old, so
    // tests can compare with absolute numbers.
    m_shell = {};
    m_service = std::make_unique<PZService>();
    m_service->setDelegate(&m_shell);
    m_service->start();
    // The port passed to the client below is read from the service, so the service must be
    // listening by then.
    QVERIFY(m_service->isStarted());
    m_window = std::make_unique<SampleWindow>();
    m_window->show();
    // Clicks and sizes are only meaningful once the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_client = std::make_unique<companion::CompanionClient>();
    m_client->connectTo(QStringLiteral("127.0.0.1"), m_service->port());
    // Once the info has come in, interfaceServer exists, so the tests use server() without a null
    // check.
    QTRY_VERIFY(m_shell.infos == 1);
}

void SampleWithInterfaceServerTest::cleanup()
{
    // Takes things down from the outside in: the client leaves while its peer still stands, and
    // the interface server, built on a connection the service reported, goes before the service.
    m_client.reset();
    m_shell.interfaceServer.reset();
    m_window.reset();
    m_service.reset();
}

void SampleWithInterfaceServerTest::refresh()
{
    // Waits for the count to rise above its present value, not for a fixed number, so it works for
    // a second refresh in the same test too.
    const int before = m_shell.refreshes;
    server()->refresh();
    QTRY_VERIFY(m_shell.refreshes > before);
}

PZInterfaceComponentPtr SampleWithInterfaceServerTest::component(
    const QString &type, const QString &title) const
{
    const auto components = server()->interfaceComponentsByIndex();
    for (const PZInterfaceComponentPtr &candidate : components) {
        // types() holds several class names, as a button is also an NSControl and an NSView, so a
        // general type can match many components. The title must be equal in full, the first match
        // wins, and null means there is none.
        if (candidate->types().contains(type)
            && candidate->properties().value(QStringLiteral("title")).toString() == title)
            return candidate;
    }
    return nullptr;
}

void SampleWithInterfaceServerTest::reportsInfoWithTheVersion()
{
    QCOMPARE(server()->version(), QStringLiteral(OCELLAN_SHORT_VERSION));
    // Both ends share this process, so the reported identifier is the test's own.
    QCOMPARE(server()->processIdentifier(), QCoreApplication::applicationPid());
    QVERIFY(server()->isVersionValid());
    QVERIFY(server()->isBundleIdentifierValid());
    QVERIFY(server()->isLocal());
}

void SampleWithInterfaceServerTest::reportsTheWindowButtonsAndMenus()
{
    refresh();
    const PZInterfaceComponentPtr window
        = component(QStringLiteral("NSWindow"), QStringLiteral("Ocellan Sample"));
    QVERIFY(window);
    QVERIFY(window->properties().contains(QStringLiteral("frame")));
    // Being in the index is not enough; the component must also have a node in the tree.
    QVERIFY(server()->interface()->treeNodeWithComponent(window.get()));

    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    QVERIFY(button);
    QVERIFY(button->types().contains(QStringLiteral("NSControl")));
    QVERIFY(button->types().contains(QStringLiteral("NSView")));
    QVERIFY(button->categories().contains(QStringLiteral("NSButtonCategory")));
    QCOMPARE(button->componentTitle(), button->className() + QStringLiteral(" - Push Me"));
    QVERIFY(server()->interface()->treeNodeWithComponent(button.get()));

    // The title may come with or without the ampersand that marks the mnemonic, and either will
    // do.
    QVERIFY(component(QStringLiteral("NSMenu"), QStringLiteral("&File"))
        || component(QStringLiteral("NSMenu"), QStringLiteral("File")));
}

void SampleWithInterfaceServerTest::editingATitleChangesTheLiveButton()
{
    refresh();
    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    QVERIFY(button);
    // The widget lives in this process, so the test can look at it directly, beside what the
    // connection reports.
    auto *live = m_window->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(live);

    // A key the target never reports: it goes once the target's own properties arrive.
    QVariantMap marked = button->properties();
    marked.insert(QStringLiteral("marker"), true);
    button->setProperties(marked);

    platform::setValue(button.get(), QStringLiteral("Edited"), QStringLiteral("title"));
    QCOMPARE(m_shell.edits, 1);
    QTRY_COMPARE(live->text(), QStringLiteral("Edited"));
    // The marker's absence shows that the properties were replaced by the target's. Only after
    // that does the title below prove what the target reports, not what was set locally.
    QTRY_VERIFY(!button->properties().contains(QStringLiteral("marker")));
    QCOMPARE(
        button->properties().value(QStringLiteral("title")).toString(), QStringLiteral("Edited"));
}

void SampleWithInterfaceServerTest::editFetchesASnapshotOfTheSelection()
{
    refresh();
    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    QVERIFY(button);
    PZInterfaceTreeNode *node = server()->interface()->treeNodeWithComponent(button.get());
    QVERIFY(node);
    // The selection takes shared pointers, while the lookup returns a plain one, so the node hands
    // out a shared pointer to itself.
    server()->interface()->setSelectedTreeNodes({ node->shared_from_this() });
    // There is no image at this point, so the one awaited below arrived after the edit was made.
    QVERIFY(button->componentImage().isNull());

    platform::setValue(button.get(), true, QStringLiteral("enabled"));
    QTRY_VERIFY(!button->componentImage().isNull());
    auto *live = m_window->findChild<QPushButton *>(QStringLiteral("pushButton"));
    // Shown at the widget's own size, whatever the screen's pixel density.
    QCOMPARE(button->componentImage().deviceIndependentSize().toSize(), live->size());
}

void SampleWithInterfaceServerTest::clickInSelectionModeSelectsTheComponent()
{
    refresh();
    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    QVERIFY(button);
    auto *live = m_window->findChild<QPushButton *>(QStringLiteral("pushButton"));
    // The spy is set up before the click, to show that the click was used for picking and never
    // pressed the button.
    QSignalSpy clicked(live, &QPushButton::clicked);

    server()->setSelectionMode(true);
    // Commands are handled in order: once this refresh is answered, selection mode is on.
    refresh();
    QTest::mouseClick(live, Qt::LeftButton);

    // Compares addresses: the pick must give the very component of the tree, not a second one for
    // the same widget.
    QTRY_COMPARE(m_shell.picked, button.get());
    QCOMPARE(clicked.count(), 0);
    // One pick ends the selection mode.
    QVERIFY(!server()->selectionMode());
    const PZInterfaceTreeNodeList selected = server()->interface()->selectedTreeNodes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.constFirst()->component().get(), button.get());
}

// A widget made after the last tree: the pick waits for the new tree, then selects it.
void SampleWithInterfaceServerTest::clickOnAWidgetNewerThanTheTreeSelectsIt()
{
    server()->setSelectionMode(true);
    // Commands are handled in order: once this refresh is answered, selection mode is on.
    refresh();
    auto *box = m_window->findChild<QGroupBox *>(QStringLiteral("buttonsBox"));
    QVERIFY(box);
    auto *added = new QPushButton(QStringLiteral("Added Later"));
    box->layout()->addWidget(added);
    // The layout sizes the new button later, from the event loop, and a click at its centre needs
    // a real size.
    QTRY_VERIFY(added->isVisible() && added->width() > 0);
    // Makes sure of the starting point: the tree at hand does not know the button yet.
    QVERIFY(!component(QStringLiteral("NSButton"), QStringLiteral("Added Later")));

    QTest::mouseClick(added, Qt::LeftButton);
    QTRY_VERIFY(m_shell.picked);
    QVERIFY(!server()->selectionMode());
    // No refresh() is needed here, since the pick is reported only after the new tree is in.
    const PZInterfaceComponentPtr addedComponent
        = component(QStringLiteral("NSButton"), QStringLiteral("Added Later"));
    QVERIFY(addedComponent);
    QCOMPARE(m_shell.picked, addedComponent.get());
    QCOMPARE(server()->interface()->selectedTreeNodes().constFirst()->component(), addedComponent);
}

void SampleWithInterfaceServerTest::viewsKnowTheirSuperviewAndLayout()
{
    refresh();
    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    const PZInterfaceComponentPtr check
        = component(QStringLiteral("NSButton"), QStringLiteral("Check Me"));
    QVERIFY(button && check);
    PZInterfaceComponent *box = button->parentComponent();
    QVERIFY(box);
    // The instance is the widget's address as a number, which can be compared with a pointer only
    // because both ends share one process.
    QCOMPARE(box->instance(),
        quint64(quintptr(m_window->findChild<QGroupBox *>(QStringLiteral("buttonsBox")))));
    QVERIFY(box->types().contains(QStringLiteral("NSView")));
    QVERIFY(box->properties().contains(QStringLiteral("bounds")));
    QVERIFY(button->isLayoutManaged());

    // What the arrange commands read to find the common superview.
    const QVariantList parents
        = platform::valueForKeyPath(PZInterfaceComponent::objectList({ button, check }),
            QStringLiteral("@distinctUnionOfObjects.parentComponent"))
              .toList();
    // Two buttons in the same box give the same parent twice, and the distinct union leaves one.
    QCOMPARE(parents.size(), 1);
    QCOMPARE(platform::objectValue(parents.constFirst()), box);
}

// "bounds" is only reported: the companion refuses it, and the edit leaves nothing to undo.
void SampleWithInterfaceServerTest::refusedEditLeavesNoUndoStep()
{
    refresh();
    const PZInterfaceComponentPtr button
        = component(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    QVERIFY(button);
    // Kept so that the end of the refusal can be checked: the component must return to this value.
    const QVariant bounds = button->properties().value(QStringLiteral("bounds"));
    platform::setValue(button.get(), QVariant::fromValue(platform::Rect { { 0, 0 }, { 5, 5 } }),
        QStringLiteral("bounds"));
    QCOMPARE(m_shell.edits, 1);
    // The edit counts and can be undone at first; the refusal comes later over the connection and
    // takes the undo step away.
    QVERIFY(m_shell.undoManager->canUndo());
    QTRY_COMPARE(m_shell.refusals, 1);
    QVERIFY(m_shell.refusal.contains(QStringLiteral("cannot be set")));
    QVERIFY(!m_shell.undoManager->canUndo());
    QTRY_VERIFY(platform::isEqual(button->properties().value(QStringLiteral("bounds")), bounds));

    platform::setValue(button.get(), QStringLiteral("Accepted"), QStringLiteral("title"));
    // Answers come in order, so a refusal of the title would have arrived before this refresh was
    // answered. The count staying at 1 therefore means that the edit was accepted.
    refresh();
    QCOMPARE(m_shell.refusals, 1);
    QVERIFY(m_shell.undoManager->canUndo());
}

} // namespace

QTEST_MAIN(SampleWithInterfaceServerTest)
#include "tst_samplewithinterfaceserver.moc"
