/*
 * Tests that a title bar button keeps to the top right corner as its window is resized, and that
 * its bright or dimmed look follows hovering and the on state. Hovering is simulated by sending
 * enter and leave events straight to the button, so the real pointer need not move.
 */
#include "uikit/titlebarbutton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

namespace {

class tst_TitleBarButton : public QObject
{
    Q_OBJECT

private slots:
    void sitsInTheTopRightCornerOfItsWindow();
    void looksEnabledWhileHoveredOrOn_data();
    void looksEnabledWhileHoveredOrOn();
};

void tst_TitleBarButton::sitsInTheTopRightCornerOfItsWindow()
{
    QWidget window;
    window.resize(300, 200);
    auto *button = new PZTitleBarButton(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // topRight() of a QRect is its last pixel, x + width - 1, so a margin of 4 in a width of 300
    // gives 295. The comparison retries because the geometry may settle later.
    QTRY_COMPARE(button->geometry().topRight(), QPoint(300 - 4 - 1, 4));
    window.resize(420, 200);
    QTRY_COMPARE(button->geometry().topRight(), QPoint(420 - 4 - 1, 4));
}

void tst_TitleBarButton::looksEnabledWhileHoveredOrOn_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("afterLeaving");
    QTest::newRow("off: dimmed again") << false << false;
    QTest::newRow("on: stays bright") << true << true;
}

void tst_TitleBarButton::looksEnabledWhileHoveredOrOn()
{
    QFETCH(bool, on);
    QFETCH(bool, afterLeaving);
    QWidget window;
    window.resize(300, 200);
    auto *button = new PZTitleBarButton(&window);
    button->setChecked(on);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(button->looksEnabled(), on);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    QVERIFY(button->looksEnabled());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QCOMPARE(button->looksEnabled(), afterLeaving);
    // The dimmed look is separate from the widget's enabled state, which stays true even when the
    // button looks disabled.
    QVERIFY(button->isEnabled());
}

} // namespace

QTEST_MAIN(tst_TitleBarButton)
#include "tst_titlebarbutton.moc"
