/*
 * Checks the way an action travels from a starting widget: up through its parents, with a
 * responder's named follower right after it, then to the window's controller and last to the
 * application's delegate. The responders here write what they receive to a shared log, so a test
 * can tell who handled an action, or that nobody did. Validation takes the same way but must not
 * perform anything.
 */
#include "platform/responder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A responder that records what it receives; optionally it refuses validation.
struct Recorder : public platform::Responder
{
    // The handlers copy the name and the action but keep only the log's address, so the log must
    // outlive the recorder.
    Recorder(QString name, QStringList *log, QStringList actions, bool valid = true)
        : m_valid(valid)
    {
        for (const QString &action : actions)
            setAction(
                action, [name, log, action](QObject *) { log->append(name + u':' + action); });
    }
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
    // Not owned. It lets a responder that is no widget stand between this widget and its parent.
    platform::Responder *follower = nullptr;
    platform::Responder *nextResponder() const override { return follower; }
};

class RecordingObject : public QObject, public Recorder
{
public:
    RecordingObject(QString name, QStringList *log, QStringList actions, bool valid = true)
        : Recorder(std::move(name), log, std::move(actions), valid)
    { }
};

} // namespace

class tst_Responder : public QObject
{
    Q_OBJECT

private slots:
    void routesToFirstResponderThatHandlesAction_data();
    void routesToFirstResponderThatHandlesAction();
    void validationAsksTheTarget();
    void chainOrder();
};

// Window ─ panel (responder, followed by a controller) ─ field (focus).
struct Hierarchy
{
    // Declared first and so destroyed last, after the responders that write to it.
    QStringList log;
    RecordingWidget window { QStringLiteral("window"), &log, { QStringLiteral("close") } };
    // A child of the window and also a member here. Being declared after the window, it is
    // destroyed first and leaves its parent, so the window does not delete it a second time.
    RecordingWidget panel { QStringLiteral("panel"), &log, { QStringLiteral("copy") }, &window };
    RecordingObject controller { QStringLiteral("controller"), &log,
        { QStringLiteral("copy"), QStringLiteral("refresh") } };
    RecordingObject windowController { QStringLiteral("windowController"), &log,
        { QStringLiteral("close"), QStringLiteral("save") } };
    RecordingObject delegate { QStringLiteral("delegate"), &log, { QStringLiteral("quit") } };
    // Owned by the panel, which deletes it with its other children.
    QLineEdit *field = new QLineEdit(&panel);

    Hierarchy()
    {
        panel.follower = &controller;
        platform::setWindowController(&window, &windowController);
        platform::setApplicationDelegate(&delegate);
    }
    // The delegate is set for the whole application, so it would outlast this hierarchy and leave
    // the next test a dangling pointer. This body runs while all members still exist.
    ~Hierarchy()
    {
        platform::setWindowController(&window, nullptr);
        platform::setApplicationDelegate(nullptr);
    }
};

void tst_Responder::routesToFirstResponderThatHandlesAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("receiver");
    // Both the panel and its controller handle "copy"; just the first of them may log it.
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
    // An empty receiver stands for an action nobody takes: sendAction() returns false and the log
    // stays empty.
    QTest::newRow("nobody") << "paste"
                            << "";
}

void tst_Responder::routesToFirstResponderThatHandlesAction()
{
    QFETCH(QString, action);
    QFETCH(QString, receiver);
    Hierarchy hierarchy;
    // The start is passed in, so the windows need not be shown nor the field have the real focus.
    const bool sent = platform::sendAction(action, nullptr, hierarchy.field);
    QCOMPARE(sent, !receiver.isEmpty());
    QCOMPARE(hierarchy.log.join(u','), receiver);
}

void tst_Responder::validationAsksTheTarget()
{
    Hierarchy hierarchy;
    RecordingObject refusing(
        QStringLiteral("refusing"), &hierarchy.log, { QStringLiteral("save") }, false);
    QVERIFY(platform::validateAction(QStringLiteral("save"), nullptr, hierarchy.field));
    QVERIFY(!platform::validateAction(QStringLiteral("paste"), nullptr, hierarchy.field));
    // The action and the start stay the same and only the window's controller changes, so the new
    // answer must come from the target itself.
    platform::setWindowController(&hierarchy.window, &refusing);
    QVERIFY(!platform::validateAction(QStringLiteral("save"), nullptr, hierarchy.field));
    // Three questions were asked, yet no handler ran.
    QVERIFY(hierarchy.log.isEmpty());
}

void tst_Responder::chainOrder()
{
    Hierarchy hierarchy;
    // The line edit where the chain starts is no responder, so it is missing from the list; the
    // controller follows the panel before the panel's parent has its turn.
    const QList<platform::Responder *> expected { &hierarchy.panel, &hierarchy.controller,
        &hierarchy.window, &hierarchy.windowController, &hierarchy.delegate };
    QCOMPARE(platform::responderChain(hierarchy.field), expected);
}

QTEST_MAIN(tst_Responder)
#include "tst_responder.moc"
