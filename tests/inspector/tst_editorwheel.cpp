#include "editorfixture.h"

#include "app/componentoutlinecontroller.h"
#include "connection/interfaceserver.h"
#include "connection/server.h"
#include "inspector/inspectordateproperty.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "inspector/optiongroup.h"
#include "platform/valuetypes.h"
#include "uikit/popover.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One value control made where the application makes it, in its shown and active window: the
// control, and what its changes reach (writes to the model, and the undo steps they registered).
// What the control belongs to is released in the order kept.
struct WheeledControl
{
    QWidget *control = nullptr;
    std::function<int()> writes;
    std::function<int()> undoSteps;
    std::vector<std::shared_ptr<void>> keep;

    ~WheeledControl()
    {
        while (!keep.empty())
            keep.erase(keep.begin());
    }
};

using MakeEditor = std::function<std::unique_ptr<PZInspectorProperty>(EditedOwner *)>;
using ControlOf = std::function<QWidget *(PZInspectorProperty *)>;

// An editor of the selected item's value, whose item starts with the value, in an editor host.
WheeledControl editorControl(
    const MakeEditor &make, const QVariant &value, const ControlOf &control)
{
    WheeledControl made;
    auto owner = std::make_shared<EditedOwner>();
    std::shared_ptr<PZInspectorProperty> editor = make(owner.get());
    editor->setKeyPath(selectedValue());
    auto host = std::make_shared<EditorHost>(editor.get());
    const QList<EditedItem *> items = owner->setValues({ value }, { 0 }, host->undo());
    made.keep = { host, editor, owner };
    if (!QTest::qWaitFor([&] { return editor->isViewInstalled(); }))
        return made;
    EditorHost::settle();
    host->activateWindow();
    if (!QTest::qWaitForWindowActive(host.get()))
        return made;
    made.control = control(editor.get());
    made.writes = [item = items.value(0)] { return item->writes; };
    made.undoSteps = [undo = host->undo()] { return int(undo->stack()->count()); };
    return made;
}

// The target list of the connection bar, listing two targets connected over loopback.
WheeledControl targetList()
{
    WheeledControl made;
    auto listener = std::make_shared<QTcpServer>();
    if (!listener->listen(QHostAddress::LocalHost))
        return made;
    QVariantList servers;
    std::vector<std::shared_ptr<void>> connections;
    for (int i = 0; i < 2; ++i) {
        auto peer = std::make_shared<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, listener->serverPort());
        if (!listener->waitForNewConnection(10000))
            return made;
        auto server
            = std::make_shared<PZInterfaceServer>(new PZServer(listener->nextPendingConnection()));
        servers.append(platform::fromObject(server.get()));
        connections.push_back(server);
        connections.push_back(peer);
    }
    auto controller = std::make_shared<PZComponentOutlineController>();
    auto window = std::make_shared<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(controller->view());
    controller->setAllowRemoteConnections(true);
    controller->setServers(servers);
    // The window and the controller go before the servers they list.
    made.keep = { window, controller };
    made.keep.insert(made.keep.end(), connections.begin(), connections.end());
    made.keep.push_back(listener);
    window->resize(260, 300);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return made;
    // The first target listed becomes the selected one.
    if (!QTest::qWaitFor([&] { return controller->selectedServer() != nullptr; }))
        return made;
    EditorHost::settle();
    auto changes = std::make_shared<QSignalSpy>(
        controller.get(), &PZComponentOutlineController::selectedServerChanged);
    made.keep.insert(made.keep.begin(), changes);
    made.control = controller->serversPopUpButton();
    made.writes = [changes] { return int(changes->count()); };
    // Choosing a target is no edit.
    made.undoSteps = [] { return 0; };
    return made;
}

WheeledControl wheeledControl(const QString &kind)
{
    if (kind == QLatin1String("pop-up")) {
        return editorControl(
            [](EditedOwner *owner) {
                auto editor = std::make_unique<PZInspectorTextEnumerationProperty>(owner);
                editor->setOptionGroups({ new PZOptionGroup({ PZOption(QStringLiteral("One"), 1),
                    PZOption(QStringLiteral("Two"), 2), PZOption(QStringLiteral("Three"), 3) }) });
                return editor;
            },
            2,
            [](PZInspectorProperty *editor) {
                return qobject_cast<PZInspectorTextEnumerationProperty *>(editor)->popUpButton();
            });
    }
    if (kind == QLatin1String("slider")) {
        return editorControl(
            [](EditedOwner *owner) {
                auto editor = std::make_unique<PZInspectorNumberProperty>(owner);
                editor->setMinimum(0);
                // Wide enough that one notch of the wheel moves the slider past a whole number.
                editor->setMaximum(10000);
                editor->setSliderType(PZInspectorNumberProperty::SliderTypeLinear);
                return editor;
            },
            5000,
            [](PZInspectorProperty *editor) {
                return qobject_cast<PZInspectorNumberProperty *>(editor)->slider();
            });
    }
    if (kind == QLatin1String("date picker")) {
        return editorControl(
            [](EditedOwner *owner) { return std::make_unique<PZInspectorDateProperty>(owner); },
            QVariant::fromValue(
                platform::Date::fromDateTime(QDateTime(QDate(2020, 6, 15), QTime(12, 0)))),
            [](PZInspectorProperty *editor) {
                return qobject_cast<PZInspectorDateProperty *>(editor)->datePicker();
            });
    }
    if (kind == QLatin1String("font popover pop-up")) {
        return editorControl(
            [](EditedOwner *owner) { return std::make_unique<PZInspectorFontProperty>(owner); },
            QVariant::fromValue(platform::Font { QStringLiteral("Helvetica"), 12 }),
            [](PZInspectorProperty *editor) -> QWidget * {
                auto *font = qobject_cast<PZInspectorFontProperty *>(editor);
                font->selectPopover();
                if (!QTest::qWaitForWindowExposed(font->popover()))
                    return nullptr;
                // The menu of font kinds, on "Custom".
                return font->fontPopUpButton();
            });
    }
    return targetList();
}

QVariant shownValue(QWidget *control)
{
    if (auto *popUp = qobject_cast<QComboBox *>(control))
        return popUp->currentIndex();
    if (auto *slider = qobject_cast<QAbstractSlider *>(control))
        return slider->value();
    return qobject_cast<QDateTimeEdit *>(control)->dateTime();
}

// One notch of the wheel over the control's centre; answers whether the control took it.
bool turnWheelOver(QWidget *control)
{
    const QPointF centre = QRectF(control->rect()).center();
    QWheelEvent wheel(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &wheel);
    return wheel.isAccepted();
}

// The wheel turned over a column of controls scrolls it: a value control changes by the wheel
// only once the user has focused it, wherever the application makes it.
class EditorWheelTest : public QObject
{
    Q_OBJECT

private slots:
    void wheelChangesOnlyAFocusedControl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("undoable");
        QTest::newRow("pop-up") << QStringLiteral("pop-up") << true;
        QTest::newRow("slider") << QStringLiteral("slider") << true;
        QTest::newRow("date picker") << QStringLiteral("date picker") << true;
        QTest::newRow("font popover pop-up") << QStringLiteral("font popover pop-up") << true;
        QTest::newRow("target list") << QStringLiteral("target list") << false;
    }
    void wheelChangesOnlyAFocusedControl()
    {
        QFETCH(QString, kind);
        QFETCH(bool, undoable);
        const WheeledControl made = wheeledControl(kind);
        QWidget *control = made.control;
        QVERIFY(control);
        QVERIFY(control->isEnabled());
        const QVariant shown = shownValue(control);
        // A window's first control takes focus when the window is activated.
        control->clearFocus();
        QVERIFY(!control->hasFocus());

        // Passed over: nothing changes, and the event goes on to the scroll view around it.
        const bool taken = turnWheelOver(control);
        EditorHost::settle();
        QCOMPARE(shownValue(control), shown);
        QCOMPARE(made.writes(), 0);
        QCOMPARE(made.undoSteps(), 0);
        QVERIFY(!taken);

        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        QVERIFY(turnWheelOver(control));
        EditorHost::settle();
        QVERIFY(shownValue(control) != shown);
        QCOMPARE(made.writes(), 1);
        QCOMPARE(made.undoSteps(), undoable ? 1 : 0);
    }
};

} // namespace

QTEST_MAIN(EditorWheelTest)
#include "tst_editorwheel.moc"
