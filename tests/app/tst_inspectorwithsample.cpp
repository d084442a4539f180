// The inspector column of the real main window over the sample application and its companion:
// what shows for a selection, an edit made in the inspector reaching the live widgets and
// going back with Undo, the arrange commands on live views, and undo of a change whose
// component has left the target.
#include "app/arrangecommands.h"
#include "app/componentsinspector.h"
#include "app/mainwindowcontroller.h"
#include "apptesting.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "editors/inspectorarrayproperty.h"
#include "editorusage.h"
#include "inspector/inspector.h"
#include "inspector/inspectordateproperty.h"
#include "inspector/inspectormenuactionproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectorstringproperty.h"
#include "inspector/tabbedinspector.h"
#include "inspectorpanes.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "samplesession.h"
#include "samplewindow.h"
#include "uikit/growingtextfield.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>

#include <functional>

namespace {

QStringList titlesAmong(const PZInspectorPlane *pane, const QStringList &wanted)
{
    QStringList titles;
    for (const PZInspector *inspector : pane->inspectors())
        if (wanted.contains(inspector->title()))
            titles.append(inspector->title());
    return titles;
}

// The first editor under the node, depth first, that answers the test.
PZInspectorProperty *findEditor(
    PZInspectorNode *node, const std::function<bool(PZInspectorProperty *)> &test)
{
    if (auto *editor = qobject_cast<PZInspectorProperty *>(node); editor && test(editor))
        return editor;
    for (PZInspectorNode *child : node->childNodes())
        if (PZInspectorProperty *found = findEditor(child, test))
            return found;
    return nullptr;
}

// A component of the sample picked by its type and the value of one of its properties.
struct Pick
{
    QString type;
    QString property;
    QString value;
};

PZInspector *inspectorTitled(const PZInspectorPlane *pane, const QString &title)
{
    for (PZInspector *inspector : pane->inspectors())
        if (inspector->title() == title)
            return inspector;
    return nullptr;
}

QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int row = 0; row < combo->count(); ++row)
        items.append(combo->itemText(row));
    return items;
}

// The combo box as its application sees it: its items and the current text.
QString comboState(const QComboBox *combo)
{
    return itemsOf(combo).join(u',') + QStringLiteral(" / ") + combo->currentText();
}

} // namespace

Q_DECLARE_METATYPE(QList<Pick>)

class InspectorWithSampleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void selectionShowsTheInspectorsOfItsCommonTypes_data();
    void selectionShowsTheInspectorsOfItsCommonTypes();
    void inspectorsOfEarlierSelectionsHide_data();
    void inspectorsOfEarlierSelectionsHide();
    void checkboxTextsFitAtTheDefaultWidth();
    void editingTwoButtonsIsOneUndoStep();
    void anEditIsOneUndoStepNamedFromItsStart();
    void centreMovesAFreeButtonAndUndoPutsItBack();
    void arrangeLeavesViewsThatALayoutPlaces();
    void arrangeThatMovesNothingLeavesTheUndoStack();
    void disabledArrangeCommandSaysWhyOnHover();
    void undoOfAChangeToAComponentThatLeftIsDropped_data();
    void undoOfAChangeToAComponentThatLeftIsDropped();
    void redoOfAChangeToAComponentThatLeftNamesTheKeyAsShown();
    void datePickerShowsAndEditsTheTargetsDates();
    void comboItemsAddedAndRemovedAreOneChangeEachAndUndone();
    void keysTheTargetDoesNotAnswerAreShownReadOnly_data();
    void keysTheTargetDoesNotAnswerAreShownReadOnly();

private:
    PZComponentsInspector *inspector() const
    {
        return m_session.controller()->componentsInspector();
    }
    platform::UndoManager *undoManager() const
    {
        return platform::undoManager(m_session.controller()->window());
    }
    PZInterfaceTreeNode *node(const QString &type, const QString &title) const;
    void select(const QList<PZInterfaceTreeNode *> &nodes) const;
    PZInspectorPlane *pane(int index) const { return inspector()->inspector()->panes().at(index); }
    // The title editor of the Attributes pane's Button inspector once that inspector shows; null
    // when it does not show.
    PZInspectorStringProperty *buttonTitleEditor() const;

    SampleSession m_session;
};

void InspectorWithSampleTest::initTestCase()
{
    SampleSession::setUpApplication();
}

void InspectorWithSampleTest::init()
{
    SampleSession::clearPreferences();
    QVERIFY(m_session.start());
    QVERIFY(m_session.refresh());
}

void InspectorWithSampleTest::cleanup()
{
    m_session.stop();
}

PZInterfaceTreeNode *InspectorWithSampleTest::node(const QString &type, const QString &title) const
{
    return m_session.nodeWithTitle(type, title);
}

void InspectorWithSampleTest::select(const QList<PZInterfaceTreeNode *> &nodes) const
{
    PZInterfaceTreeNodeList list;
    for (PZInterfaceTreeNode *entry : nodes)
        list.append(entry->weak_from_this().lock());
    m_session.interface()->setSelectedTreeNodes(list);
}

void InspectorWithSampleTest::selectionShowsTheInspectorsOfItsCommonTypes_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<QStringList>("identity");
    // The first selection of a type shows its inspectors, built long before.
    QTest::newRow("a button") << QStringList { QStringLiteral("Push Me") }
                              << QStringList { QStringLiteral("Button"), QStringLiteral("Control"),
                                     QStringLiteral("View") }
                              << QStringList { QStringLiteral("Class and Type") };
    QTest::newRow("a button and the window")
        << QStringList { QStringLiteral("Push Me"), QStringLiteral("Ocellan Sample") }
        << QStringList() << QStringList { QStringLiteral("Class and Type") };
}

void InspectorWithSampleTest::selectionShowsTheInspectorsOfItsCommonTypes()
{
    QFETCH(QStringList, selection);
    QFETCH(QStringList, attributes);
    QFETCH(QStringList, identity);
    QCOMPARE(inspector()->inspector()->selectedPaneIndex(), 1);
    QVERIFY(inspector()->noSelectionLabel()->isVisible());
    QList<PZInterfaceTreeNode *> nodes;
    for (const QString &title : selection) {
        PZInterfaceTreeNode *found = node(QStringLiteral("NSButton"), title);
        if (!found)
            found = node(QStringLiteral("NSWindow"), title);
        QVERIFY2(found, qPrintable(title));
        nodes.append(found);
    }
    select(nodes);
    // Those of the expected inspectors whose tables exist, and "Button" among them.
    const QStringList expected = titlesAmong(pane(1), attributes);
    QVERIFY(attributes.isEmpty() || expected.contains(QStringLiteral("Button")));
    QTRY_COMPARE(shownTitles(pane(1)), expected);
    QTRY_VERIFY(!inspector()->noSelectionLabel()->isVisible());
    if (selection.size() == 1) {
        // The editors of the shown inspectors show the button's values.
        auto *title = qobject_cast<PZInspectorStringProperty *>(findEditor(
            inspectorTitled(pane(1), QStringLiteral("Button")), [](PZInspectorProperty *editor) {
                return editor->keyPath().endsWith(QStringLiteral(".selection.title"));
            }));
        QVERIFY(title);
        QTRY_VERIFY(title->isViewInstalled() && title->textField());
        QTRY_COMPARE(title->textField()->toPlainText(), QStringLiteral("Push Me"));
    }
    for (const QString &title : identity)
        QVERIFY(shownTitles(pane(0)).contains(title));
    if (selection.size() > 1)
        QCOMPARE(shownTitles(pane(0)), identity);
    QCOMPARE(platform::valueForKeyPath(
                 inspector(), QStringLiteral("componentsController.selection.className")),
        QVariant(QStringLiteral("QPushButton")));
    QVERIFY(platform::valueForKeyPath(
        inspector(), QStringLiteral("componentsController.selection.superclassNames"))
                .toString()
                .contains(QStringLiteral("QAbstractButton")));

    select({});
    QTRY_VERIFY(inspector()->noSelectionLabel()->isVisible());
    QTRY_COMPARE(shownTitles(pane(1)), QStringList());
}

void InspectorWithSampleTest::inspectorsOfEarlierSelectionsHide_data()
{
    QTest::addColumn<QList<Pick>>("picks");
    const Pick window { QStringLiteral("NSWindow"), QStringLiteral("title"),
        QStringLiteral("Ocellan Sample") };
    const Pick button { QStringLiteral("NSButton"), QStringLiteral("title"),
        QStringLiteral("Push Me") };
    const Pick menuItem { QStringLiteral("NSMenuItem"), QStringLiteral("title"),
        QStringLiteral("&New") };
    const Pick toolbar { QStringLiteral("NSToolbar"), QStringLiteral("identifier"),
        QStringLiteral("mainToolBar") };
    const Pick field { QStringLiteral("NSView"), QStringLiteral("identifier"),
        QStringLiteral("nameField") };
    const Pick table { QStringLiteral("NSView"), QStringLiteral("identifier"),
        QStringLiteral("tableView") };
    const Pick slider { QStringLiteral("NSView"), QStringLiteral("identifier"),
        QStringLiteral("slider") };
    // Each kind met for the first time builds the views of its inspectors, which puts the views
    // of the pane back into their stack.
    QTest::newRow("window, button, menu item, window")
        << QList<Pick> { window, button, menuItem, window };
    QTest::newRow("button, field, table, toolbar, slider, button")
        << QList<Pick> { button, field, table, toolbar, slider, button };
}

// After each selection every pane shows the views of exactly the inspectors (and their parts)
// that are visible: none of an earlier selection stays with "No Selection" in it.
void InspectorWithSampleTest::inspectorsOfEarlierSelectionsHide()
{
    QFETCH(QList<Pick>, picks);
    for (const Pick &pick : picks) {
        PZInterfaceTreeNode *found
            = m_session.nodeWithProperty(pick.type, pick.property, pick.value);
        QVERIFY2(found, qPrintable(pick.value));
        select({ found });
        QTRY_COMPARE(inspector()->inspectedComponents(),
            QVariantList { platform::fromObject(found->component().get()) });
        QVERIFY(!shownTitles(pane(1)).isEmpty());
        // Each pane as it is shown: Size, Identity and back to Attributes.
        for (const int index : { 2, 0, 1 }) {
            inspector()->selectInspectorWithIndex(index);
            QTRY_VERIFY2(mismatchedViews(pane(index)).isEmpty(),
                qPrintable(QStringLiteral("%1, pane %2: %3")
                               .arg(pick.value)
                               .arg(index)
                               .arg(mismatchedViews(pane(index)).join(QStringLiteral(", ")))));
        }
    }
}

// At the window's default size no checkbox of the inspectors of a view is cut.
void InspectorWithSampleTest::checkboxTextsFitAtTheDefaultWidth()
{
    select({ node(QStringLiteral("NSButton"), QStringLiteral("Push Me")) });
    const auto translates = [this]() -> QCheckBox * {
        const auto boxes = inspector()->view()->findChildren<QCheckBox *>();
        for (QCheckBox *box : boxes) {
            if (box->isVisible()
                && box->text() == QStringLiteral("Translates Mask Into Constraints"))
                return box;
        }
        return nullptr;
    };
    QTRY_VERIFY(translates());
    const auto boxes = inspector()->view()->findChildren<QCheckBox *>();
    for (const QCheckBox *box : boxes) {
        if (box->isVisible())
            QVERIFY2(box->width() >= box->sizeHint().width(),
                qPrintable(QStringLiteral("%1: %2 < %3")
                               .arg(box->text())
                               .arg(box->width())
                               .arg(box->sizeHint().width())));
    }
}

PZInspectorStringProperty *InspectorWithSampleTest::buttonTitleEditor() const
{
    PZInspector *button = inspectorTitled(pane(1), QStringLiteral("Button"));
    if (!button || !QTest::qWaitFor([button] { return button->isVisible(); }))
        return nullptr;
    return qobject_cast<PZInspectorStringProperty *>(
        findEditor(button, [](PZInspectorProperty *editor) {
            return editor->keyPath().endsWith(QStringLiteral(".selection.title"));
        }));
}

void InspectorWithSampleTest::editingTwoButtonsIsOneUndoStep()
{
    auto *one = m_session.sample()->findChild<QPushButton *>(QStringLiteral("pushButton"));
    auto *two = m_session.sample()->findChild<QPushButton *>(QStringLiteral("freeButton"));
    QVERIFY(one && two);
    select({ node(QStringLiteral("NSButton"), QStringLiteral("Push Me")),
        node(QStringLiteral("NSButton"), QStringLiteral("Move Me")) });
    PZInspectorStringProperty *title = buttonTitleEditor();
    QVERIFY(title);
    QTRY_VERIFY(title->isViewInstalled() && title->textField());
    // Two titles that differ: the editor says so, and takes no typing.
    QTRY_VERIFY(title->textField()->toPlainText().isEmpty());
    QVERIFY(!title->textField()->placeholderText().isEmpty());
    QVERIFY(title->textField()->isReadOnly());
    // Once the titles agree, one typed title goes to both.
    one->setText(QStringLiteral("Same"));
    two->setText(QStringLiteral("Same"));
    QVERIFY(m_session.refresh());
    QTRY_COMPARE(title->textField()->toPlainText(), QStringLiteral("Same"));
    QVERIFY(!title->textField()->isReadOnly());
    const int steps = undoManager()->stack()->count();

    title->textField()->setFocus();
    title->textField()->selectAll();
    QTest::keyClicks(title->textField(), QStringLiteral("Both"));
    QTest::keyClick(title->textField(), Qt::Key_Return);
    QTRY_COMPARE(one->text(), QStringLiteral("Both"));
    QTRY_COMPARE(two->text(), QStringLiteral("Both"));
    QTRY_COMPARE(undoManager()->stack()->count(), steps + 1);
    QCOMPARE(undoManager()->undoActionName(), QStringLiteral("Change Title"));

    undoManager()->undo();
    QTRY_COMPARE(one->text(), QStringLiteral("Same"));
    QTRY_COMPARE(two->text(), QStringLiteral("Same"));
}

// The step of an edit comes whole: from the moment its action is registered it carries the
// editor's name, and the Edit menu undoes and redoes it on the target.
void InspectorWithSampleTest::anEditIsOneUndoStepNamedFromItsStart()
{
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(live);
    select({ node(QStringLiteral("NSButton"), QStringLiteral("Push Me")) });
    PZInspectorStringProperty *title = buttonTitleEditor();
    QVERIFY(title);
    QTRY_COMPARE(title->textField()->toPlainText(), QStringLiteral("Push Me"));
    platform::UndoManager *history = undoManager();
    const int steps = history->stack()->count();
    QStringList namesWhileUndoable;
    const QMetaObject::Connection watch
        = QObject::connect(history, &platform::UndoManager::stateChanged, title, [&] {
              if (history->canUndo())
                  namesWhileUndoable.append(history->undoActionName());
          });
    const auto unwatch = qScopeGuard([&watch] { QObject::disconnect(watch); });

    title->textField()->setFocus();
    title->textField()->selectAll();
    QTest::keyClicks(title->textField(), QStringLiteral("Named"));
    QTest::keyClick(title->textField(), Qt::Key_Return);
    QTRY_COMPARE(live->text(), QStringLiteral("Named"));
    QTRY_COMPARE(history->stack()->count(), steps + 1);
    QVERIFY(!namesWhileUndoable.isEmpty());
    QCOMPARE(
        namesWhileUndoable, QStringList(namesWhileUndoable.size(), QStringLiteral("Change Title")));
    QObject::disconnect(watch);

    QMainWindow *window = m_session.controller()->window();
    QAction *undo = apptesting::menuCommand(window, QStringLiteral("undo"));
    QVERIFY(undo && undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo Change Title"));
    undo->trigger();
    QTRY_COMPARE(live->text(), QStringLiteral("Push Me"));
    QAction *redo = apptesting::menuCommand(window, QStringLiteral("redo"));
    QVERIFY(redo && redo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Redo Change Title"));
    redo->trigger();
    QTRY_COMPARE(live->text(), QStringLiteral("Named"));
    QCOMPARE(history->stack()->count(), steps + 1);
}

void InspectorWithSampleTest::centreMovesAFreeButtonAndUndoPutsItBack()
{
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("freeButton"));
    QVERIFY(live);
    const QRect before = live->geometry();
    const QWidget *canvas = live->parentWidget();
    select({ node(QStringLiteral("NSButton"), QStringLiteral("Move Me")) });
    PZArrangeCommands *commands = inspector()->arrangeCommands();
    QAction *centre = commands->action(PZArrangeCommands::CenterHorizontally);
    QTRY_VERIFY(centre->isEnabled());
    // Alignment needs two views.
    QVERIFY(!commands->action(PZArrangeCommands::AlignLeftEdges)->isEnabled());

    centre->trigger();
    const int centredX = qRound((canvas->width() - before.width()) / 2.0);
    QTRY_COMPARE(live->geometry(), QRect(QPoint(centredX, before.y()), before.size()));
    QCOMPARE(undoManager()->undoActionName(), QStringLiteral("Center Horizontally"));

    undoManager()->undo();
    QTRY_COMPARE(live->geometry(), before);
}

void InspectorWithSampleTest::arrangeLeavesViewsThatALayoutPlaces()
{
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("pushButton"));
    const QRect before = live->geometry();
    select({ node(QStringLiteral("NSButton"), QStringLiteral("Push Me")) });
    QAction *centre = inspector()->arrangeCommands()->action(PZArrangeCommands::CenterHorizontally);
    QTRY_VERIFY(inspector()->controllerForName(QStringLiteral("NSView"))
        && !inspector()->controllerForName(QStringLiteral("NSView"))->selectedObjects().isEmpty());
    QVERIFY(!centre->isEnabled());
    QVERIFY(centre->toolTip().contains(QStringLiteral("layout")));
    // Sent along the responder chain all the same, it moves nothing.
    const int steps = undoManager()->stack()->count();
    QVERIFY(!platform::validateAction(
        QStringLiteral("centerHorizontally"), centre, inspector()->view()));
    inspector()->arrangeCommands()->perform(PZArrangeCommands::CenterHorizontally);
    QCOMPARE(undoManager()->stack()->count(), steps);
    QCOMPARE(live->geometry(), before);
}

// The name goes to the open step only when the command wrote something: here the step of a
// title edit made in the same pass of the event loop stays as it was named.
void InspectorWithSampleTest::arrangeThatMovesNothingLeavesTheUndoStack()
{
    select({ node(QStringLiteral("NSButton"), QStringLiteral("Move Me")) });
    PZArrangeCommands *commands = inspector()->arrangeCommands();
    QTRY_VERIFY(commands->action(PZArrangeCommands::FillVertically)->isEnabled());
    QVERIFY(commands->perform(PZArrangeCommands::FillVertically));
    QTRY_COMPARE(undoManager()->stack()->count(), 1);
    QVERIFY(m_session.refresh());

    // Filling already: nothing to write. (A centre may fall between two units, which the target
    // rounds; the bounds a fill takes are whole.)
    QVERIFY(!commands->perform(PZArrangeCommands::FillVertically));
    QCOMPARE(undoManager()->stack()->count(), 1);
    QCOMPARE(undoManager()->undoActionName(), QStringLiteral("Fill Vertically"));

    PZInterfaceComponent *button
        = node(QStringLiteral("NSButton"), QStringLiteral("Push Me"))->component().get();
    platform::setValue(button, QStringLiteral("Edited"), QStringLiteral("title"));
    undoManager()->setActionName(QStringLiteral("Set Title"));
    QVERIFY(!commands->perform(PZArrangeCommands::FillVertically));
    QCOMPARE(undoManager()->undoActionName(), QStringLiteral("Set Title"));
    QTRY_COMPARE(undoManager()->stack()->count(), 2);
    QCOMPARE(undoManager()->undoActionName(), QStringLiteral("Set Title"));
}

// A disabled arrange command says why in the "Position Graphic" menu: the menu shows the tool
// tip of the item under the pointer, and the item's tool tip is the command's reason.
void InspectorWithSampleTest::disabledArrangeCommandSaysWhyOnHover()
{
    select({ node(QStringLiteral("NSButton"), QStringLiteral("Push Me")) });
    inspector()->selectInspectorWithIndex(2);
    PZArrangeCommands *commands = inspector()->arrangeCommands();
    QAction *centre = commands->action(PZArrangeCommands::CenterHorizontally);
    // The editor whose menu holds the commands now: one menu at a time holds them.
    PZInspectorMenuActionProperty *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<PZInspectorMenuActionProperty *>(
                     findEditor(pane(2), [centre](PZInspectorProperty *candidate) {
                         auto *menuEditor
                             = qobject_cast<PZInspectorMenuActionProperty *>(candidate);
                         return menuEditor && menuEditor->menu()
                             && menuEditor->menu()->actions().contains(centre);
                     }))));
    QString reason;
    QTRY_VERIFY(!commands->isEnabled(PZArrangeCommands::CenterHorizontally, &reason));
    QVERIFY(reason.contains(QStringLiteral("layout")));

    // The menu opens below its button, as a click opens it, and states each command's reason.
    QMenu *menu = editor->menu();
    centre->setToolTip(QString());
    QToolTip::hideText();
    QPushButton *button = editor->popUpButton();
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(!centre->isEnabled());
    const QPoint item = menu->actionGeometry(centre).center();
    QVERIFY(menu->actionAt(item) == centre);

    // The pointer rests on the disabled item: the tool tip Qt shows after a moment is the
    // reason, and the open menu keeps its items while the target refreshes meanwhile.
    QTest::mouseMove(menu, item);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), reason);
    QVERIFY(m_session.refresh());
    QVERIFY(menu->isVisible());
    QVERIFY(menu->actions().contains(centre));
    menu->close();
    QToolTip::hideText();
}

void InspectorWithSampleTest::undoOfAChangeToAComponentThatLeftIsDropped_data()
{
    QTest::addColumn<bool>("refreshed");
    // The target refuses the write back: the component is still in the last tree.
    QTest::newRow("before the next tree") << false;
    // The last tree no longer has it: nothing can be written back at all.
    QTest::newRow("after the next tree") << true;
}

void InspectorWithSampleTest::undoOfAChangeToAComponentThatLeftIsDropped()
{
    QFETCH(bool, refreshed);
    PZMainWindowController *controller = m_session.controller();
    {
        PZInterfaceComponent *component
            = node(QStringLiteral("NSButton"), QStringLiteral("Move Me"))->component().get();
        platform::setValue(component, QStringLiteral("Gone Soon"), QStringLiteral("title"));
        undoManager()->setActionName(QStringLiteral("Set Title"));
    }
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("freeButton"));
    QTRY_COMPARE(live->text(), QStringLiteral("Gone Soon"));
    QTRY_COMPARE(undoManager()->stack()->count(), 1);
    delete live;
    if (refreshed) {
        QVERIFY(m_session.refresh());
        QVERIFY(!node(QStringLiteral("NSButton"), QStringLiteral("Gone Soon")));
    }

    undoManager()->undo();
    QTRY_VERIFY(!controller->refusalMessage().isEmpty());
    QTRY_VERIFY(!undoManager()->canRedo());
    QVERIFY(!undoManager()->canUndo());
    QCOMPARE(undoManager()->stack()->count(), 0);
}

// The component went while its change waited to be redone, and the inspector shows its keys
// no more: the message still names the key as the inspector showed it, never the wire's key.
void InspectorWithSampleTest::redoOfAChangeToAComponentThatLeftNamesTheKeyAsShown()
{
    PZMainWindowController *controller = m_session.controller();
    select({ node(QStringLiteral("NSButton"), QStringLiteral("Move Me")) });
    QTRY_VERIFY(buttonTitleEditor());
    QTRY_COMPARE(inspector()->shownNameOfKey(QStringLiteral("title")), QStringLiteral("Title"));
    {
        PZInterfaceComponent *component
            = node(QStringLiteral("NSButton"), QStringLiteral("Move Me"))->component().get();
        undoManager()->performEdit(QStringLiteral("Set Title"), [component] {
            platform::setValue(component, QStringLiteral("Gone Soon"), QStringLiteral("title"));
        });
    }
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("freeButton"));
    QTRY_COMPARE(live->text(), QStringLiteral("Gone Soon"));
    QTRY_COMPARE(undoManager()->stack()->count(), 1);
    undoManager()->undo();
    QTRY_COMPARE(live->text(), QStringLiteral("Move Me"));
    QVERIFY(undoManager()->canRedo());

    select({});
    QTRY_COMPARE(inspector()->shownNameOfKey(QStringLiteral("title")), QStringLiteral("title"));
    delete live;
    QVERIFY(m_session.refresh());
    undoManager()->redo();
    QTRY_VERIFY(!controller->refusalMessage().isEmpty());
    QVERIFY2(controller->refusalMessage().contains(u"its \u201cTitle\u201d was not changed"),
        qPrintable(controller->refusalMessage()));
}

// The date picker's editors show the dates the target reports (its date and both limits), and a
// date stepped in the inspector reaches the live picker, Undo putting the old one back.
void InspectorWithSampleTest::datePickerShowsAndEditsTheTargetsDates()
{
    auto *live = m_session.sample()->findChild<QDateEdit *>(QStringLiteral("dateEdit"));
    QVERIFY(live);
    PZInterfaceTreeNode *found = m_session.nodeWithProperty(
        QStringLiteral("NSDatePicker"), QStringLiteral("identifier"), QStringLiteral("dateEdit"));
    QVERIFY(found);
    select({ found });
    PZInspector *datePicker = inspectorTitled(pane(1), QStringLiteral("Date Picker"));
    QVERIFY(datePicker);
    QTRY_VERIFY(datePicker->isVisible());
    const auto editorOf = [datePicker](const QString &key) {
        return qobject_cast<PZInspectorDateProperty *>(
            findEditor(datePicker, [&key](PZInspectorProperty *editor) {
                return editor->keyPath().endsWith(QStringLiteral(".selection.") + key);
            }));
    };
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QList<std::pair<QString, QDateTime>> shown {
        { QStringLiteral("objectValue"), live->dateTime() },
        { QStringLiteral("pzMinDate"), live->minimumDateTime() },
        { QStringLiteral("pzMaxDate"), live->maximumDateTime() },
    };
    for (const auto &[key, date] : shown) {
        PZInspectorDateProperty *editor = editorOf(key);
        QVERIFY2(editor, qPrintable(key));
        QTRY_VERIFY(editor->isViewInstalled() && editor->datePicker());
        QTRY_COMPARE(editor->datePicker()->text(), date.toString(format));
    }

    QDateTimeEdit *picker = editorOf(QStringLiteral("objectValue"))->datePicker();
    picker->setFocus();
    picker->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(picker, Qt::Key_Up);
    QTest::keyClick(picker, Qt::Key_Return);
    QTRY_COMPARE(live->date(), QDate(2025, 5, 17));
    QTRY_VERIFY(undoManager()->canUndo());
    undoManager()->undo();
    QTRY_COMPARE(live->date(), QDate(2024, 5, 17));
    QTRY_COMPARE(picker->text(), QStringLiteral("2024-05-17 00:00:00"));
}

// Items added to and removed from an editable combo box in the inspector reach it as one change
// each, as a settings dialogue that reacts to every change of its preset list needs them: the
// application hears of no state between the old list and the new one, the current item stays,
// and Undo gives back the old list exactly.
void InspectorWithSampleTest::comboItemsAddedAndRemovedAreOneChangeEachAndUndone()
{
    auto *combo = m_session.sample()->findChild<QComboBox *>(QStringLiteral("comboBox"));
    QVERIFY(combo);
    combo->setCurrentIndex(1);
    const QStringList items = itemsOf(combo);
    const QString current = combo->currentText();
    QVERIFY(m_session.refresh());
    QStringList heard;
    const auto listen = [&] { heard.append(comboState(combo)); };
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, listen);
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, listen);
    QObject::connect(combo, &QComboBox::editTextChanged, combo, listen);
    PZInterfaceTreeNode *comboNode = m_session.nodeMatching([](const PZInterfaceComponent &c) {
        return c.properties().value(QStringLiteral("identifier")).toString() == u"comboBox"
            && c.properties().contains(QStringLiteral("pzObjectValues"));
    });
    QVERIFY(comboNode);
    select({ comboNode });
    auto *array = qobject_cast<PZInspectorArrayProperty *>(
        editorusage::shownEditor(inspector(), QStringLiteral("pzObjectValues")));
    QVERIFY(array);
    QTRY_COMPARE(array->numberOfRows(), int(items.size()));
    const int steps = undoManager()->stack()->count();

    array->addObject(array);
    QTRY_COMPARE(itemsOf(combo), items + QStringList { QStringLiteral("Item") });
    QCOMPARE(combo->currentText(), current);
    QVERIFY2(heard.isEmpty(), qPrintable(heard.join(u'\n')));
    QTRY_COMPARE(undoManager()->stack()->count(), steps + 1);
    undoManager()->undo();
    QTRY_COMPARE(itemsOf(combo), items);
    QCOMPARE(combo->currentText(), current);
    QVERIFY2(heard.isEmpty(), qPrintable(heard.join(u'\n')));

    // The first row goes: the current item moves up a row, and is heard of only as it ends.
    QTRY_COMPARE(array->numberOfRows(), int(items.size()));
    array->tableView()->selectRow(0);
    array->removeObject(array);
    QTRY_COMPARE(itemsOf(combo), items.mid(1));
    QCOMPARE(combo->currentText(), current);
    for (const QString &state : std::as_const(heard))
        QCOMPARE(state, comboState(combo));
    undoManager()->undo();
    QTRY_COMPARE(itemsOf(combo), items);
    QCOMPARE(combo->currentText(), current);
}

QTEST_MAIN(InspectorWithSampleTest)
void InspectorWithSampleTest::keysTheTargetDoesNotAnswerAreShownReadOnly_data()
{
    QTest::addColumn<QList<Pick>>("picks");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("editorClass");
    // Whether every picked component's properties report the key, and so its editor is
    // offered.
    QTest::addColumn<bool>("answered");
    const Pick window { QStringLiteral("NSWindow"), QStringLiteral("title"),
        QStringLiteral("Ocellan Sample") };
    const auto view = [](const char *identifier) {
        return Pick { QStringLiteral("NSView"), QStringLiteral("identifier"),
            QString::fromLatin1(identifier) };
    };
    const Pick button = view("pushButton");
    const Pick field = view("nameField");
    const Pick comboBox = view("comboBox");
    const auto row = [](const char *name, const QList<Pick> &picks, const char *key,
                         const char *editorClass, bool answered) {
        QTest::newRow(name) << picks << QString::fromLatin1(key) << QString::fromLatin1(editorClass)
                            << answered;
    };
    row("window Autosave, a text", { window }, "frameAutosaveName", "PZInspectorStringProperty",
        false);
    row("window Shadow, a checkbox", { window }, "hasShadow", "PZInspectorBooleanProperty", false);
    row("window content border, a number", { window }, "pzContentBorderThicknessMaxYEdge",
        "PZInspectorNumberProperty", false);
    row("button sound, a resource", { button }, "pzSoundNamed", "PZInspectorResourceProperty",
        false);
    row("button alignment, segments", { button }, "alignment",
        "PZInspectorImageEnumerationProperty", false);
    row("text view insertion point, a colour", { view("textView") }, "insertionPointColor",
        "PZInspectorColorProperty", false);
    row("table spacing, a size", { view("tableView") }, "intercellSpacing",
        "PZInspectorSizeProperty", false);
    row("view springs", { view("sampleWindow") }, "autoresizingMask",
        "PZInspectorAutoresizingProperty", false);
    row("window title, answered", { window }, "title", "PZInspectorStringProperty", true);
    row("window content size, answered", { window }, "pzContentSize", "PZInspectorSizeProperty",
        true);
    row("button image, answered", { button }, "pzImageNamed", "PZInspectorResourceProperty", true);
    row("field border, answered", { field }, "pzTextBorderType",
        "PZInspectorImageEnumerationProperty", true);
    // A selection of components of which one does not answer the key offers no value to edit.
    row("field and combo box border, the combo box does not answer", { field, comboBox },
        "pzTextBorderType", "PZInspectorImageEnumerationProperty", false);
    row("field and combo box text colour, both answer", { field, comboBox }, "textColor",
        "PZInspectorColorProperty", true);
}

// An editor of a key the target leaves out of a selected component's properties (it has no way to
// read or write it for that object) is shown read-only: every change would be refused. One of a
// key all of them report stays editable.
void InspectorWithSampleTest::keysTheTargetDoesNotAnswerAreShownReadOnly()
{
    QFETCH(QList<Pick>, picks);
    QFETCH(QString, key);
    QFETCH(QString, editorClass);
    QFETCH(bool, answered);

    QList<PZInterfaceTreeNode *> nodes;
    QVariantList components;
    bool reported = true;
    for (const Pick &pick : picks) {
        PZInterfaceTreeNode *found
            = m_session.nodeWithProperty(pick.type, pick.property, pick.value);
        QVERIFY2(found, qPrintable(pick.value));
        nodes.append(found);
        components.append(platform::fromObject(found->component().get()));
        reported = reported && found->component()->properties().contains(key);
    }
    QCOMPARE(reported, answered);
    select(nodes);
    QTRY_COMPARE(inspector()->inspectedComponents(), components);
    PZInspectorProperty *editor = editorusage::shownEditor(inspector(), key);
    QVERIFY(editor);
    QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), editorClass);
    QTRY_VERIFY2(editorusage::changeableControls(editor).isEmpty() != answered,
        qPrintable(QStringLiteral("changeable: %1")
                       .arg(editorusage::changeableControls(editor).join(u' '))));
}

#include "tst_inspectorwithsample.moc"
