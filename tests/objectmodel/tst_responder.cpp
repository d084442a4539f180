/*
 * Builds small widget trees with recording responders and checks which object an action, a
 * validation or an undo manager look-up reaches. Recorders append "name:action" to a shared log
 * when an action runs, so a comparison with that log shows both who received it and that nobody
 * else did. Hierarchy wires the whole chain together: focus widget, panel, controller, window,
 * window controller, application delegate. Window controllers and the application delegate are
 * registered outside the fixtures, so they are unregistered again before the objects go.
 */
#include "objectmodel/applicationresponder.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"
#include "objectmodel/windowresponder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A responder that records what it receives; optionally it refuses validation.
struct Recorder : public platform::Responder
{
    // Each handler keeps its own copy of the name and action but only a pointer to the log, so the
    // log has to live as long as actions may be sent to the recorder.
    Recorder(QString name, QStringList *log, QStringList actions, bool valid = true)
        : m_valid(valid)
    {
        for (const QString &action : actions)
            setAction(
                action, [name, log, action](QObject *) { log->append(name + u':' + action); });
    }
    // One flag answers for every action, and nothing is logged, so a test can tell validating from
    // performing.
    bool validateAction(const QString &, QObject *) const override { return m_valid; }
    bool m_valid;
};

class RecordingWidget : public QWidget, public Recorder
{
public:
    RecordingWidget(QString name, QStringList *log, QStringList actions, QWidget *parent = nullptr)
        : QWidget(parent)
        , Recorder(std::move(name), log, std::move(actions))
    { }
    // Null adds nobody to the chain, which then goes on as it would for a plain widget: the window
    // has no follower and is still succeeded by its window responder in chainOrder.
    platform::Responder *follower = nullptr;
    platform::Responder *nextResponder() const override { return follower; }
};

// Has no place in the widget tree, so the chain reaches it only where something names it: as a
// panel's follower, as a window controller or as the application delegate.
class RecordingObject : public QObject, public Recorder
{
public:
    RecordingObject(QString name, QStringList *log, QStringList actions, bool valid = true)
        : Recorder(std::move(name), log, std::move(actions), valid)
    { }
};

// A window controller that is its window's delegate and may answer an undo manager.
class DelegatingController : public QObject, public platform::WindowDelegate
{
public:
    platform::UndoManager *windowWillReturnUndoManager(QWidget *) override { return answer; }
    // Borrowed, not owned. Null means the delegate has none to offer, and the look-up falls back
    // to the window's own manager.
    platform::UndoManager *answer = nullptr;
};

// A view that brings an undo manager of its own, as an editor with its own undo does.
class EditorWidget : public QWidget, public platform::Responder
{
public:
    using QWidget::QWidget;
    // Null passes the question on to the window; a manager here ends the look-up before the
    // window's delegate counts.
    platform::UndoManager *undoManager() const override { return own; }
    platform::UndoManager *own = nullptr;
};

// Qt Test runs the private slots in the order declared. A slot ending in _data is no test of its
// own: it fills the table of rows for the slot of the same name without the suffix.
class tst_Responder : public QObject
{
    Q_OBJECT

private slots:
    void routesToFirstResponderThatHandlesAction_data();
    void routesToFirstResponderThatHandlesAction();
    void validationAsksTheTarget();
    void chainOrder();
    void chainWithoutStartBeginsAtTheKeyWindowsFocus();
    void undoManagerLookUp_data();
    void undoManagerLookUp();
    void windowUndoManagerIsKeptPerWindow();
    void undoActionsWorkOnTheWindowsUndoManager();
};

// Window ─ panel (responder, followed by a controller) ─ field (focus).
struct Hierarchy
{
    QStringList log;
    // Declared before the panel, so the panel is destroyed first and leaves its parent. In the
    // other order the window would try to delete a child that is a member, not a heap object.
    RecordingWidget window { QStringLiteral("window"), &log, { QStringLiteral("close") } };
    RecordingWidget panel { QStringLiteral("panel"), &log, { QStringLiteral("copy") }, &window };
    RecordingObject controller { QStringLiteral("controller"), &log,
        { QStringLiteral("copy"), QStringLiteral("refresh") } };
    RecordingObject windowController { QStringLiteral("windowController"), &log,
        { QStringLiteral("close"), QStringLiteral("save") } };
    RecordingObject delegate { QStringLiteral("delegate"), &log, { QStringLiteral("quit") } };
    // A plain line edit, no responder itself: it serves as a starting point from which the chain
    // climbs to the panel. The panel owns it as its parent.
    QLineEdit *field = new QLineEdit(&panel);

    Hierarchy()
    {
        panel.follower = &controller;
        platform::setWindowController(&window, &windowController);
        platform::setApplicationDelegate(&delegate);
    }
    ~Hierarchy()
    {
        // Runs before the members are destroyed, so neither registration is left pointing at a
        // recorder that has gone.
        platform::setWindowController(&window, nullptr);
        platform::setApplicationDelegate(nullptr);
    }
};

void tst_Responder::routesToFirstResponderThatHandlesAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("receiver");
    // "copy" is handled by both the panel and its controller, and "close" by both the window and
    // its controller; the row passes only if the earlier of the two gets it.
    QTest::newRow("view before its controller") << "copy"
                                                << "panel:copy";
    QTest::newRow("controller after its view") << "refresh"
                                               << "controller:refresh";
    QTest::newRow("window before its controller") << "close"
                                                  << "window:close";
    QTest::newRow("window controller") << "save"
                                       << "windowController:save";
    QTest::newRow("application delegate last") << "quit"
                                               << "delegate:quit";
    // An empty receiver stands for an action without a taker: sendAction has to return false and
    // the log has to stay empty.
    QTest::newRow("nobody") << "paste"
                            << "";
}

void tst_Responder::routesToFirstResponderThatHandlesAction()
{
    QFETCH(QString, action);
    QFETCH(QString, receiver);
    Hierarchy hierarchy;
    const bool sent = platform::sendAction(action, nullptr, hierarchy.field);
    QCOMPARE(sent, !receiver.isEmpty());
    // Joining the log catches a second delivery too: "panel:copy,controller:copy" would not equal
    // "panel:copy".
    QCOMPARE(hierarchy.log.join(u','), receiver);
}

void tst_Responder::validationAsksTheTarget()
{
    Hierarchy hierarchy;
    RecordingObject refusing(
        QStringLiteral("refusing"), &hierarchy.log, { QStringLiteral("save") }, false);
    QVERIFY(platform::validateAction(QStringLiteral("save"), nullptr, hierarchy.field));
    QVERIFY(!platform::validateAction(QStringLiteral("paste"), nullptr, hierarchy.field));
    // Swaps in a controller that handles "save" but refuses it. The same question that was
    // answered with true two steps earlier now gives false, so the answer comes from the target
    // and not just from its existence.
    platform::setWindowController(&hierarchy.window, &refusing);
    QVERIFY(!platform::validateAction(QStringLiteral("save"), nullptr, hierarchy.field));
    QVERIFY(hierarchy.log.isEmpty());
}

void tst_Responder::chainOrder()
{
    Hierarchy hierarchy;
    // The field is missing because it is no responder. The panel's follower comes between the
    // panel and its parent window, and the window's own responder stands between the window and
    // its controller.
    const QList<platform::Responder *> expected { &hierarchy.panel, &hierarchy.controller,
        &hierarchy.window, platform::WindowResponder::forWindow(&hierarchy.window),
        &hierarchy.windowController, platform::ApplicationResponder::instance(),
        &hierarchy.delegate };
    QCOMPARE(platform::responderChain(hierarchy.field), expected);
}

// Without a start, the chain begins at the focus widget of the key window: the panel takes
// "copy" there, which neither the window nor anything after it takes.
void tst_Responder::chainWithoutStartBeginsAtTheKeyWindowsFocus()
{
    Hierarchy hierarchy;
    hierarchy.window.show();
    hierarchy.window.activateWindow();
    // A window gets the keyboard focus only once the window system has activated it, which takes
    // turns of the event loop; until then there may be no focus widget to start from.
    QVERIFY(QTest::qWaitForWindowActive(&hierarchy.window));
    hierarchy.field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), hierarchy.field);
    QCOMPARE(platform::responderChain(), platform::responderChain(hierarchy.field));
    QVERIFY(platform::validateAction(QStringLiteral("copy"), nullptr));
    QVERIFY(platform::sendAction(QStringLiteral("copy"), nullptr));
    QCOMPARE(hierarchy.log, QStringList { QStringLiteral("panel:copy") });
}

void tst_Responder::undoManagerLookUp_data()
{
    QTest::addColumn<bool>("delegateAnswers");
    QTest::addColumn<bool>("editorHasOwn");
    QTest::addColumn<QString>("expected");
    QTest::newRow("window delegate's") << true << false << "delegate";
    QTest::newRow("delegate answering none leaves the window's own") << false << false << "own";
    // The delegate answers here as well, so the editor's manager has a rival and the row really
    // tests precedence.
    QTest::newRow("a view's own before the window's") << true << true << "editor";
}

void tst_Responder::undoManagerLookUp()
{
    QFETCH(bool, delegateAnswers);
    QFETCH(bool, editorHasOwn);
    QFETCH(QString, expected);
    QWidget window;
    auto *editor = new EditorWidget(&window);
    auto *field = new QLineEdit(editor);
    DelegatingController controller;
    platform::UndoManager delegateManager, editorManager;
    controller.answer = delegateAnswers ? &delegateManager : nullptr;
    editor->own = editorHasOwn ? &editorManager : nullptr;
    platform::setWindowController(&window, &controller);

    platform::UndoManager *found = platform::undoManager(field);
    if (expected == QLatin1String("delegate"))
        QCOMPARE(found, &delegateManager);
    else if (expected == QLatin1String("editor"))
        QCOMPARE(found, &editorManager);
    else
        QCOMPARE(found, platform::WindowResponder::forWindow(&window)->undoManager());
    // Needed for the "own" case, where two null pointers would compare equal above.
    QVERIFY(found);
    // The controller was declared after the window and is destroyed before it, so it is detached
    // first.
    platform::setWindowController(&window, nullptr);
}

void tst_Responder::windowUndoManagerIsKeptPerWindow()
{
    QWidget first, second;
    auto *field = new QLineEdit(&first);
    platform::UndoManager *own = platform::undoManager(field);
    QVERIFY(own);
    // Asking from a child and from the window itself gives the same manager, so the first question
    // creates nothing that the second would replace.
    QCOMPARE(platform::undoManager(&first), own);
    QVERIFY(platform::undoManager(&second) != own);
}

void tst_Responder::undoActionsWorkOnTheWindowsUndoManager()
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    DelegatingController controller;
    platform::UndoManager manager;
    controller.answer = &manager;
    platform::setWindowController(&window, &controller);
    QAction undoItem, redoItem;
    const QString undo = platform::WindowResponder::UndoAction;
    const QString redo = platform::WindowResponder::RedoAction;

    // Validation also writes the menu text, even when it refuses: with nothing to undo the item is
    // disabled but still reads "Undo".
    QVERIFY(!platform::validateAction(undo, &undoItem, field));
    QCOMPARE(undoItem.text(), QStringLiteral("Undo"));
    QVERIFY(!platform::validateAction(redo, &redoItem, field));

    int value = 1;
    // The action name is set after the registration it belongs to, and turns the text into "Undo
    // Set Value".
    manager.registerUndo(nullptr, [&value] { value = 0; });
    manager.setActionName(QStringLiteral("Set Value"));
    QVERIFY(platform::validateAction(undo, &undoItem, field));
    QCOMPARE(undoItem.text(), QStringLiteral("Undo Set Value"));

    // Performing the undo runs the closure, so value goes from 1 to 0. The undo side is then
    // empty, and the redo item takes over the name as "Redo Set Value".
    QVERIFY(platform::sendAction(undo, &undoItem, field));
    QCOMPARE(value, 0);
    QVERIFY(!platform::validateAction(undo, &undoItem, field));
    QVERIFY(platform::validateAction(redo, &redoItem, field));
    QCOMPARE(redoItem.text(), QStringLiteral("Redo Set Value"));
    platform::setWindowController(&window, nullptr);
}

} // namespace

// Widgets and focus need a QApplication, which this main function creates when Qt Widgets is in
// use.
QTEST_MAIN(tst_Responder)
#include "tst_responder.moc"
