#include "platform/guardedcall.h"
#include "uikit/checkbox.h"
#include "uikit/expandableheaderview.h"
#include "uikit/focusedscrollview.h"
#include "uikit/prioritysplitviewdelegate.h"
#include "uikit/splitview.h"
#include "uikit/stepper.h"
#include "uikit/titlebarbutton.h"

#include <QTest>

#include <functional>

namespace {

// Qt sends any event at once when our code asks for it (a shown widget resized, a repaint, a
// click handed on), so an event handler runs as often within our own guarded work as from the
// event loop. Each row does, within a timer's work, what makes Qt send the widget its event;
// a handler that guards as an entry would end the test under the nested-guard check.
class tst_EventEntries : public QObject
{
    Q_OBJECT

private slots:
    void eventsSentFromGuardedWorkRunIsolated_data();
    void eventsSentFromGuardedWorkRunIsolated();
};

void tst_EventEntries::eventsSentFromGuardedWorkRunIsolated_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("split view resized") << 0;
    QTest::newRow("focused scroll view resized") << 1;
    QTest::newRow("title bar button's window resized") << 2;
    QTest::newRow("check box repainted") << 3;
    QTest::newRow("stepper clicked") << 4;
}

void tst_EventEntries::eventsSentFromGuardedWorkRunIsolated()
{
    QFETCH(int, row);
    QWidget window;
    window.resize(300, 200);
    std::function<void()> send;
    switch (row) {
    case 0: {
        auto *split = new PZSplitView(Qt::Horizontal, &window);
        split->addWidget(new QWidget);
        split->addWidget(new QWidget);
        split->resize(200, 100);
        send = [split] { split->resize(260, 120); };
        break;
    }
    case 1: {
        auto *scroll = new PZFocusedScrollView(&window);
        scroll->resize(200, 100);
        send = [scroll] { scroll->resize(260, 120); };
        break;
    }
    case 2:
        new PZTitleBarButton(&window);
        send = [&window] { window.resize(420, 240); };
        break;
    case 3: {
        auto *checkBox = new PZCheckBox(QStringLiteral("Enabled"), &window);
        send = [checkBox] { checkBox->repaint(); };
        break;
    }
    case 4: {
        auto *stepper = new PZStepper(&window);
        stepper->resize(stepper->sizeHint());
        send = [stepper] { QTest::mouseClick(stepper, Qt::LeftButton, {}, QPoint(2, 2)); };
        break;
    }
    default:
        QFAIL("no such row");
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(platform::guardedCall("outer timer work", send));
}

} // namespace

QTEST_MAIN(tst_EventEntries)
#include "tst_evententries.moc"
