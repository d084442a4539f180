// The components inspector over model components: the owner keys the built-in layout reads,
// the controllers by type and category name, and the inspectors that show for a selection.
#include "app/arrangecommands.h"
#include "app/componentsinspector.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "inspector/inspector.h"
#include "inspector/inspectorplane.h"
#include "inspector/tabbedinspector.h"
#include "inspectorpanes.h"
#include "layout/layoutowner.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "observation/observations.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "uikit/containerview.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMetaProperty>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const char testContext = 0;

// Components and their tree nodes, as an interface holds them.
struct Model
{
    PZInterfaceTreeNodePtr add(const QStringList &types, const QStringList &categories = {})
    {
        auto component = std::make_shared<PZInterfaceComponent>();
        component->setTypes(types);
        component->setCategories(categories);
        component->setClassName(types.value(0));
        auto node = std::make_shared<PZInterfaceTreeNode>();
        node->setComponent(component);
        components.append(component);
        nodes.append(node);
        return node;
    }
    PZInterfaceTreeNodePtr button()
    {
        return add(
            { QStringLiteral("NSButton"), QStringLiteral("NSControl"), QStringLiteral("NSView") },
            { QStringLiteral("NSButtonCategory") });
    }
    PZInterfaceTreeNodePtr window() { return add({ QStringLiteral("NSWindow") }); }

    QList<PZInterfaceComponentPtr> components;
    PZInterfaceTreeNodeList nodes;
};

// How many components the name's controller selects; -1 before the name was met.
qsizetype selectedCount(const PZComponentsInspector &inspector, const char *name)
{
    platform::ArrayController *controller = inspector.controllerForName(QString::fromLatin1(name));
    return controller ? controller->selectedObjects().size() : -1;
}

QVariant selection(const PZInterfaceTreeNodeList &nodes)
{
    return PZInterfaceTreeNode::objectList(nodes);
}

// The components inspector installed in a shown window, as the main window holds it.
struct Shown
{
    Shown()
    {
        window.resize(320, 900);
        container = new PZContainerView(&window);
        container->resize(window.size());
        container->setChildViewController(&inspector);
        window.show();
    }

    PZInspectorPlane *pane(int index) const { return inspector.inspector()->panes().at(index); }

    QWidget window;
    PZContainerView *container = nullptr;
    PZComponentsInspector inspector;
};

class ComponentsInspectorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersEveryOwnerKeyOfTheLayout();
    void inspectorBuiltBeforeAnySelectionShowsAtTheFirstOfItsType();
    void controllersSelectWhileTheirNameIsCommon();
    void changesWithinOnePassMakeOneUpdate();
    void reinstalledViewFollowsTheSelectionAgain();
    void arrangeCommandsFollowWhatARefreshChanges();
    void controllersFollowWhatIsShown();
    void largeSelectionIsTakenInPasses();
    void updateStartedFromWithinAnUpdateWins();
};

void ComponentsInspectorTest::answersEveryOwnerKeyOfTheLayout()
{
    PZComponentsInspector inspector;
    const QMetaObject &keys = PZLayoutOwner::staticMetaObject;
    for (int i = keys.propertyOffset(); i < keys.propertyCount(); ++i) {
        const char *name = keys.property(i).name();
        QVERIFY2(inspector.metaObject()->indexOfProperty(name) >= 0, name);
    }
    QCOMPARE(platform::valueForKey(&inspector, QStringLiteral("availableForMacOSX1080AndLater")),
        QVariant(true));
    QCOMPARE(platform::valueForKey(&inspector, QStringLiteral("rectangleType")).toUInt(), 0u);
    QCOMPARE(platform::valueForKey(&inspector, QStringLiteral("pzExternalTigerEditMode")),
        QVariant(false));
    QVERIFY(platform::valueForKey(&inspector, QStringLiteral("commonCategories")).isNull());
    QCOMPARE(
        platform::valueForKey(&inspector, QStringLiteral("arrangeMenuItems")).toList().size(), 15);
    // Four editors send it after their edit, which stays as written.
    QVERIFY(QMetaObject::invokeMethod(&inspector, "constrainBoundsOfSelectionToNearestLegalSize"));
}

// The layout is built with the view, before any selection: the controller of a name comes later,
// through a new dictionary, and the inspectors that observe key paths through it follow.
void ComponentsInspectorTest::inspectorBuiltBeforeAnySelectionShowsAtTheFirstOfItsType()
{
    Shown shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QVERIFY(shown.inspector.controllerNames().isEmpty());
    QCOMPARE(shownTitles(shown.pane(1)), QStringList());
    QVERIFY(shown.inspector.noSelectionLabel()->isVisible());
    int dictionaryWrites = 0;
    addObservationWithObject(
        &shown.inspector, &shown.inspector, QStringLiteral("categorizedComponentControllers"), 0,
        [&dictionaryWrites](PZBlockObservation *, const QVariantMap &) { ++dictionaryWrites; },
        &testContext);

    Model model;
    shown.inspector.setTreeNodes(selection({ model.button() }));
    QTRY_VERIFY(shownTitles(shown.pane(1)).contains(QStringLiteral("Button")));
    QCOMPARE(dictionaryWrites, 1);
    QVERIFY(!shown.inspector.noSelectionLabel()->isVisible());
    QVERIFY(shownTitles(shown.pane(0)).contains(QStringLiteral("Class and Type")));

    // A second button meets no new name: the dictionary stays.
    shown.inspector.setTreeNodes(selection({ model.button() }));
    QTRY_COMPARE(platform::valueForKeyPath(&shown.inspector,
                     QStringLiteral("categorizedComponentControllers.NSButton.selectedObjects"))
                     .toList()
                     .size(),
        1);
    QCOMPARE(dictionaryWrites, 1);
    removeAllObservationsForContext(&shown.inspector, &testContext);
}

void ComponentsInspectorTest::controllersSelectWhileTheirNameIsCommon()
{
    Shown shown;
    Model model;
    const PZInterfaceTreeNodePtr one = model.button();
    const PZInterfaceTreeNodePtr two = model.button();
    const PZInterfaceTreeNodePtr window = model.window();
    const auto selected
        = [&shown](const char *name) { return selectedCount(shown.inspector, name); };

    shown.inspector.setTreeNodes(selection({ one, two }));
    QTRY_COMPARE(selected("NSButton"), 2);
    QCOMPARE(selected("NSButtonCategory"), 2);
    QCOMPARE(
        shown.inspector.controllerForName(QStringLiteral("NSButton"))->selectedObjects().first(),
        platform::fromObject(one->component().get()));

    shown.inspector.setTreeNodes(selection({ one, window }));
    QTRY_COMPARE(selected("NSWindow"), 0);
    QCOMPARE(selected("NSButton"), 0);
    QVERIFY(shown.inspector.commonCategories().isEmpty());
    QCOMPARE(shown.inspector.componentsController()->content().size(), 2);
    QTRY_COMPARE(shownTitles(shown.pane(1)), QStringList());
    QTRY_COMPARE(shownTitles(shown.pane(0)), QStringList { QStringLiteral("Class and Type") });

    // Selecting a window after a button: the button's controller stays, with nothing selected.
    shown.inspector.setTreeNodes(selection({ window }));
    QTRY_COMPARE(selected("NSWindow"), 1);
    QCOMPARE(selected("NSButton"), 0);

    shown.inspector.setTreeNodes(QVariant());
    QTRY_VERIFY(shown.inspector.inspectedComponents().isEmpty());
    QVERIFY(platform::valueForKey(&shown.inspector, QStringLiteral("commonCategories")).isNull());
    QCOMPARE(selected("NSWindow"), 0);
    QTRY_VERIFY(shown.inspector.noSelectionLabel()->isVisible());
}

void ComponentsInspectorTest::changesWithinOnePassMakeOneUpdate()
{
    Shown shown;
    Model model;
    int updates = 0;
    connect(&shown.inspector, &PZComponentsInspector::inspectedComponentsChanged,
        [&updates] { ++updates; });
    shown.inspector.setTreeNodes(selection({ model.button() }));
    shown.inspector.setTreeNodes(selection({ model.window() }));
    QTRY_COMPARE(updates, 1);
    QCOMPARE(selectedCount(shown.inspector, "NSWindow"), 1);
    QVERIFY(!shown.inspector.controllerForName(QStringLiteral("NSButton")));
}

void ComponentsInspectorTest::reinstalledViewFollowsTheSelectionAgain()
{
    Shown shown;
    Model model;
    const PZInterfaceTreeNodePtr button = model.button();
    shown.inspector.setTreeNodes(selection({ button }));
    QTRY_COMPARE(selectedCount(shown.inspector, "NSButton"), 1);

    shown.container->setChildViewController(nullptr);
    QVERIFY(!shown.inspector.isViewInstalled());
    shown.inspector.setTreeNodes(selection({ model.window() }));
    shown.container->setChildViewController(&shown.inspector);
    QTRY_VERIFY(shown.inspector.isViewInstalled());
    QTRY_COMPARE(selectedCount(shown.inspector, "NSButton"), 0);
    QCOMPARE(selectedCount(shown.inspector, "NSWindow"), 1);
}

// Whether a layout places a selected view can change with a refresh, and the arrange commands
// follow it without a new selection.
void ComponentsInspectorTest::arrangeCommandsFollowWhatARefreshChanges()
{
    Shown shown;
    Model model;
    const PZInterfaceTreeNodePtr superview = model.add({ QStringLiteral("NSView") });
    superview->component()->setProperties({ { QStringLiteral("bounds"),
        QVariant::fromValue(platform::Rect { { 0, 0 }, { 100, 50 } }) } });
    const PZInterfaceTreeNodePtr button = model.button();
    button->component()->setParentComponent(superview->component());
    button->component()->setProperties({ { QStringLiteral("frame"),
        QVariant::fromValue(platform::Rect { { 0, 0 }, { 20, 10 } }) } });
    shown.inspector.setTreeNodes(selection({ button }));
    QAction *centre
        = shown.inspector.arrangeCommands()->action(PZArrangeCommands::CenterHorizontally);
    QTRY_VERIFY(centre->isEnabled());

    button->component()->setLayoutManaged(true);
    QTRY_VERIFY(!centre->isEnabled());
    QVERIFY(centre->toolTip().contains(QStringLiteral("layout")));
    button->component()->setLayoutManaged(false);
    QTRY_VERIFY(centre->isEnabled());
    QVERIFY(!centre->toolTip().contains(QStringLiteral("layout")));
}

// A target that declares a new type name for every component: selecting them one after the
// other keeps controllers for the names shown and a few others, not for every name met.
void ComponentsInspectorTest::controllersFollowWhatIsShown()
{
    Shown shown;
    Model model;
    for (int n = 0; n < 300; ++n) {
        const PZInterfaceTreeNodePtr node
            = model.add({ QStringLiteral("Kind%1").arg(n), QStringLiteral("Kind%1Base").arg(n) });
        shown.inspector.setTreeNodes(selection({ node }));
        QTRY_COMPARE(
            selectedCount(shown.inspector, qPrintable(QStringLiteral("Kind%1").arg(n))), 1);
        QVERIFY2(shown.inspector.controllerNames().size() <= 2 + 64,
            qPrintable(QStringLiteral("%1 controllers after %2 selections")
                           .arg(shown.inspector.controllerNames().size())
                           .arg(n + 1)));
    }
    // A name that comes back gets its controller again, and the inspectors follow it.
    const PZInterfaceTreeNodePtr button = model.button();
    shown.inspector.setTreeNodes(selection({ button }));
    QTRY_COMPARE(selectedCount(shown.inspector, "NSButton"), 1);
    shown.inspector.setTreeNodes(selection({ model.add({ QStringLiteral("Kind0") }) }));
    QTRY_COMPARE(selectedCount(shown.inspector, "Kind0"), 1);
    shown.inspector.setTreeNodes(selection({ button }));
    QTRY_COMPARE(selectedCount(shown.inspector, "NSButton"), 1);
    QTRY_VERIFY(shownTitles(shown.pane(1)).contains(QStringLiteral("Button")));
    shown.inspector.setTreeNodes(QVariant());
    QTRY_VERIFY(shown.inspector.inspectedComponents().isEmpty());
    QVERIFY(shown.inspector.controllerNames().size() <= 64);
}

// Many selected components are taken in passes: the event loop turns meanwhile, afterwards the
// inspector follows every one of them as one update would (a value common to all, then the
// multiple-values marker once the last differs), and a newer selection made during the passes
// wins, leaving nothing observed of the older one.
// What observes the inspector may start a newer update from within a step of one under way
// (here the view is installed again, on a newer selection): the older update stops there, and
// the inspector ends on the newer selection.
void ComponentsInspectorTest::updateStartedFromWithinAnUpdateWins()
{
    Shown shown;
    Model model;
    const PZInterfaceTreeNodePtr button = model.button();
    const PZInterfaceTreeNodePtr window = model.window();
    bool restarted = false;
    connect(&shown.inspector, &PZComponentsInspector::inspectedComponentsChanged, [&] {
        if (std::exchange(restarted, true))
            return;
        shown.inspector.setTreeNodes(selection({ window }));
        shown.container->setChildViewController(nullptr);
        shown.container->setChildViewController(&shown.inspector);
    });
    shown.inspector.setTreeNodes(selection({ button }));
    QTRY_VERIFY(restarted);
    QTRY_COMPARE(selectedCount(shown.inspector, "NSWindow"), 1);
    QVERIFY(!shown.inspector.isTakingSelection());
    QCOMPARE(selectedCount(shown.inspector, "NSButton"), 0);
    QCOMPARE(shown.inspector.componentsController()->content(),
        QVariantList { platform::fromObject(window->component().get()) });
}

void ComponentsInspectorTest::largeSelectionIsTakenInPasses()
{
    constexpr int count = 20'000;
    Shown shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    Model model;
    const auto buttons = [&model] {
        PZInterfaceTreeNodeList nodes;
        for (int n = 0; n < count; ++n) {
            const PZInterfaceTreeNodePtr node = model.button();
            node->component()->setProperties({ { QStringLiteral("title"), QStringLiteral("OK") } });
            nodes.append(node);
        }
        return nodes;
    };
    const PZInterfaceTreeNodeList many = buttons();
    const auto taken = [&shown](qsizetype size) {
        return shown.inspector.inspectedComponents().size() == size
            && !shown.inspector.isTakingSelection();
    };
    int turns = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    ticker.start();
    shown.inspector.setTreeNodes(selection(many));
    QTRY_VERIFY_WITH_TIMEOUT(taken(count), 300000);
    ticker.stop();
    QVERIFY2(turns >= 10, qPrintable(QStringLiteral("%1 turns of the event loop").arg(turns)));
    QCOMPARE(selectedCount(shown.inspector, "NSButton"), count);

    const QString title
        = QStringLiteral("categorizedComponentControllers.NSButton.selection.title");
    QCOMPARE(platform::valueForKeyPath(&shown.inspector, title), QVariant(QStringLiteral("OK")));
    int heard = 0;
    addObservationWithObject(
        &shown.inspector, &shown.inspector, title, 0,
        [&heard](PZBlockObservation *, const QVariantMap &) { ++heard; }, &testContext);
    const auto stopObserving = qScopeGuard(
        [&shown] { removeAllObservationsForContext(&shown.inspector, &testContext); });
    // A key first observed now is followed in passes too.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.inspector.isTakingSelection(), 300000);
    heard = 0;
    many.constLast()->component()->setProperties(
        { { QStringLiteral("title"), QStringLiteral("Cancel") } });
    QVERIFY(heard > 0);
    QVERIFY(platform::isMarker(
        platform::valueForKeyPath(&shown.inspector, title), platform::MarkerKind::MultipleValues));

    const PZInterfaceTreeNodeList others = buttons();
    shown.inspector.setTreeNodes(selection(others));
    // One turn of the event loop at a time, until the update under way has read the names.
    QDeadlineTimer deadline(300000);
    const QVariant first = platform::fromObject(others.constFirst()->component().get());
    while (shown.inspector.inspectedComponents().value(0) != first && !deadline.hasExpired())
        QCoreApplication::processEvents();
    QVERIFY(shown.inspector.isTakingSelection());
    const PZInterfaceTreeNodePtr window = model.window();
    shown.inspector.setTreeNodes(selection({ window }));
    QTRY_VERIFY_WITH_TIMEOUT(taken(1), 300000);
    QCOMPARE(selectedCount(shown.inspector, "NSWindow"), 1);
    QCOMPARE(selectedCount(shown.inspector, "NSButton"), 0);
    for (const PZInterfaceTreeNodeList *nodes : { &many, &others }) {
        for (const PZInterfaceTreeNodePtr &node : *nodes)
            QVERIFY(!platform::hasObservers(node->component().get()));
    }
}

} // namespace

QTEST_MAIN(ComponentsInspectorTest)
#include "tst_componentsinspector.moc"
