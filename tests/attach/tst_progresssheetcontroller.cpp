/*
 * Drives a progress sheet with clicks, keys and close requests, and checks what reaches its owner.
 * Before each test row a window is shown with the sheet begun over it; the cancel block counts
 * into one member and the end handler appends its return code to another. The tests then read
 * these two records together with the sheet's visibility, which tells a cancel request apart from
 * a real end. Tests that need an accepted Return must first wait out a grace period measured from
 * the sheet's exposure.
 */
#include "attach/progresssheetcontroller.h"
#include "observation/sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The progress sheet: Cancel only runs the owner's block, the sheet stays until its owner ends
// it, and a Return that belongs to the window before it does not cancel.
class ProgressSheetControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cancelRunsTheBlockAndTheSheetStays_data();
    void cancelRunsTheBlockAndTheSheetStays();
    void cancelWithoutBlockDoesNothing();
    void strayReturnDoesNotCancel_data();
    void strayReturnDoesNotCancel();
    void endsOnlyWhenItsOwnerEndsIt();
    void longLabelIsCutAtItsEnd();

private:
    // Waits until a Return at the sheet counts as the user's own.
    void waitPastReturnGrace();

    QWidget *m_window = nullptr;
    PZProgressSheetController *m_sheet = nullptr;
    // Started once the sheet is exposed, so never before the sheet's own clock.
    QElapsedTimer m_shown;
    QList<int> m_sheetCodes;
    // One test object serves every row, so init() must reset this and m_sheetCodes or counts would
    // carry over.
    int m_cancels = 0;
};

void ProgressSheetControllerTest::init()
{
    m_window = new QWidget;
    m_window->resize(500, 400);
    m_window->show();
    m_sheet = new PZProgressSheetController;
    m_sheet->setLabel(QStringLiteral("Attaching to Application..."));
    m_sheet->setProgress(1);
    m_sheet->setCompleteProgress(10);
    m_cancels = 0;
    m_sheetCodes.clear();
    m_sheet->setCancelBlock([this] { ++m_cancels; });
    PZSheet::beginSheetModalForWindow(
        m_sheet, m_window, [this](int code) { m_sheetCodes.append(code); });
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet));
    m_shown.start();
}

void ProgressSheetControllerTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
    m_sheet = nullptr;
}

void ProgressSheetControllerTest::waitPastReturnGrace()
{
    // The comparison is strict: with an interval of 400 ms, the wait ends at 401 ms at the
    // earliest.
    QTRY_VERIFY(m_shown.elapsed() > QApplication::doubleClickInterval());
}

void ProgressSheetControllerTest::cancelRunsTheBlockAndTheSheetStays_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("return") << QStringLiteral("return");
    QTest::newRow("escape") << QStringLiteral("escape");
    QTest::newRow("close") << QStringLiteral("close");
}

void ProgressSheetControllerTest::cancelRunsTheBlockAndTheSheetStays()
{
    QFETCH(QString, way);
    waitPastReturnGrace();
    if (way == QLatin1String("button"))
        QTest::mouseClick(m_sheet->button(), Qt::LeftButton);
    else if (way == QLatin1String("return"))
        QTest::keyClick(m_sheet->button(), Qt::Key_Return);
    else if (way == QLatin1String("escape"))
        QTest::keyClick(m_sheet->button(), Qt::Key_Escape);
    else
        m_sheet->close();

    // An exact count also catches a way of cancelling that runs the block twice.
    QCOMPARE(m_cancels, 1);
    QVERIFY(m_sheet->isVisible());
    QVERIFY(m_sheetCodes.isEmpty());
}

void ProgressSheetControllerTest::cancelWithoutBlockDoesNothing()
{
    m_sheet->setCancelBlock({});
    QTest::mouseClick(m_sheet->button(), Qt::LeftButton);
    QVERIFY(m_sheet->isVisible());
    QVERIFY(m_sheetCodes.isEmpty());
}

void ProgressSheetControllerTest::strayReturnDoesNotCancel_data()
{
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("pastGrace");
    // Each row leaves one reason to ignore the key: this one is past the grace period but
    // repeating, the next is a fresh press that comes too early.
    QTest::newRow("held key repeating") << true << true;
    QTest::newRow("right after the sheet opened") << false << false;
}

void ProgressSheetControllerTest::strayReturnDoesNotCancel()
{
    QFETCH(bool, autoRepeat);
    QFETCH(bool, pastGrace);
    if (pastGrace) {
        waitPastReturnGrace();
    } else {
        // Opened again just now, as after the chooser's Return.
        PZSheet::endSheetWithReturnCode(m_sheet, 0);
        // No wait for exposure here, as it would use up the grace period. m_shown still counts
        // from the first opening.
        PZSheet::beginSheetModalForWindow(m_sheet, m_window, [](int) {});
    }
    // Built by hand because QTest::keyClick cannot mark a press as auto-repeated. sendEvent
    // delivers it before returning, so the count can be checked at once.
    QKeyEvent press(
        QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(m_sheet->button(), &press);
    QCOMPARE(m_cancels, 0);
    QVERIFY(m_sheet->isVisible());
}

void ProgressSheetControllerTest::endsOnlyWhenItsOwnerEndsIt()
{
    QTest::mouseClick(m_sheet->button(), Qt::LeftButton);
    QVERIFY(m_sheet->isVisible());
    PZSheet::endSheetWithReturnCode(m_sheet, 0);
    QVERIFY(!m_sheet->isVisible());
    // The click added no code; the single 0 is the one passed by the owner.
    QCOMPARE(m_sheetCodes, QList<int>({ 0 }));
}

void ProgressSheetControllerTest::longLabelIsCutAtItsEnd()
{
    // 213 characters, mostly wide ones, to overflow the text field.
    const QString label = QStringLiteral("Attaching to ") + QString(200, QLatin1Char('W'));
    m_sheet->setLabel(label);
    // The full text stays readable through label(); only the field's text is cut, ending in an
    // ellipsis (U+2026).
    QCOMPARE(m_sheet->label(), label);
    const QString shown = m_sheet->textField()->text();
    QVERIFY(shown.startsWith(QStringLiteral("Attaching to W")));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(m_sheet->textField()->fontMetrics().horizontalAdvance(shown)
        <= m_sheet->textField()->width());
    // Target names are shown as they are, never as markup.
    QCOMPARE(m_sheet->textField()->textFormat(), Qt::PlainText);
    // Although init() set a complete progress of 10, the bar's maximum is 0, which Qt draws as a
    // busy indicator when the minimum is 0 too.
    QCOMPARE(m_sheet->progressIndicator()->maximum(), 0);
}

} // namespace

QTEST_MAIN(ProgressSheetControllerTest)
#include "tst_progresssheetcontroller.moc"
