/*
 * Checks dialogs shown as sheets of a window: beginning one registers a completion block, and
 * ending it passes a code to that block once and clears it. The ending may come from the sheet
 * function or from the dialog itself. A sheet that is already showing, or a missing argument,
 * makes the beginning fail without changing what is registered.
 */
#include "observation/sheet.h"
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"

#include <QTest>

namespace {

class tst_Sheet : public QObject
{
    Q_OBJECT

private slots:
    void endRunsCompletionOnceWithTheCode();
    void beginWhileShowingFailsAndKeepsTheFirst();
    void rejectingTheDialogEndsTheSheet();
    void missingArgumentsFail_data();
    void missingArgumentsFail();
};

void tst_Sheet::endRunsCompletionOnceWithTheCode()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Made without a parent; beginning the sheet gives it to the window, which then also deletes
    // it.
    auto *sheet = new QDialog;
    QList<int> codes;
    bool registeredWhileRunning = false;
    PZSheet::beginSheetModalForWindow(sheet, &window, [&](int code) {
        codes << code;
        // Asks from inside the completion whether the block is still registered, to fix the order
        // of running and clearing.
        registeredWhileRunning = bool(PZSheet::completionBlock(sheet));
    });
    QCOMPARE(sheet->parentWidget(), &window);
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QVERIFY(sheet->isVisible());
    // Despite its new parent the dialog must remain a window of its own and not become a part of
    // the window's contents.
    QVERIFY(sheet->isWindow());

    PZSheet::endSheetWithReturnCode(sheet, 1000);
    QCOMPARE(codes, QList<int> { 1000 });
    // The completion runs first, and is cleared after it.
    QVERIFY(registeredWhileRunning);
    QVERIFY(!sheet->isVisible());
    QVERIFY(!PZSheet::completionBlock(sheet));

    // An ended sheet can be begun again. The sign tells the blocks apart: 7 arrives as -7, so the
    // new block ran and the first did not run again.
    PZSheet::beginSheetModalForWindow(sheet, &window, [&codes](int code) { codes << -code; });
    PZSheet::endSheetWithReturnCode(sheet, 7);
    QCOMPARE(codes, (QList<int> { 1000, -7 }));
}

void tst_Sheet::beginWhileShowingFailsAndKeepsTheFirst()
{
    QWidget window;
    auto *sheet = new QDialog(&window);
    QList<int> first;
    bool secondRan = false;
    PZSheet::beginSheetModalForWindow(sheet, &window, [&first](int code) { first << code; });
    const QString failure = testkit::assertionFailureOf([&] {
        PZSheet::beginSheetModalForWindow(sheet, &window, [&secondRan](int) { secondRan = true; });
    });
    QCOMPARE(failure, QStringLiteral("Completion block already registered"));
    // The refused call left the first block in place, so code 3 reaches that one.
    PZSheet::endSheetWithReturnCode(sheet, 3);
    QCOMPARE(first, QList<int> { 3 });
    QVERIFY(!secondRan);
}

void tst_Sheet::rejectingTheDialogEndsTheSheet()
{
    QWidget window;
    auto *sheet = new QDialog(&window);
    QList<int> codes;
    PZSheet::beginSheetModalForWindow(sheet, &window, [&codes](int code) { codes << code; });
    // The dialog closes by its own means, without a call to end the sheet, and its result still
    // reaches the block as the code.
    sheet->reject();
    QCOMPARE(codes, QList<int> { QDialog::Rejected });
    QVERIFY(!PZSheet::completionBlock(sheet));
}

void tst_Sheet::missingArgumentsFail_data()
{
    QTest::addColumn<bool>("withWindow");
    QTest::addColumn<bool>("withCompletion");
    QTest::addColumn<QString>("reason");
    QTest::newRow("window") << false << true << "Invalid parameter not satisfying: window";
    QTest::newRow("completion") << true << false << "Invalid parameter not satisfying: completion";
}

void tst_Sheet::missingArgumentsFail()
{
    QFETCH(bool, withWindow);
    QFETCH(bool, withCompletion);
    QWidget window;
    QDialog sheet;
    const QString failure = testkit::assertionFailureOf([&] {
        // An empty completion is a missing argument, just like a null window. Each row leaves out
        // one of them, so the reason names exactly that one.
        PZSheet::beginSheetModalForWindow(&sheet, withWindow ? &window : nullptr,
            withCompletion ? PZSheet::Completion([](int) {}) : PZSheet::Completion());
    });
    QTEST(failure, "reason");
    QVERIFY(!sheet.isVisible());
    QVERIFY(!PZSheet::completionBlock(&sheet));
}

} // namespace

// Widgets need the full application object, so the variant without a GUI would not do here.
QTEST_MAIN(tst_Sheet)
#include "tst_sheet.moc"
