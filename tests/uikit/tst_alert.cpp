/*
 * Opens real window-modal alerts through PZAlert and checks what the user sees and which block
 * runs when the alert ends. A test builds its Options with options(), whose blocks write into an
 * Answers on the test's stack, opens the box with show(), ends it by a click, key or close, waits
 * until it is gone and compares the Answers. The defaults store is made anew around each test, so
 * an answer remembered in one cannot suppress the alert of the next.
 */
#include "platform/userdefaults.h"
#include "uikit/alert.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One key serves the whole class; it cannot leak between tests because init() gives each run its
// own defaults file.
const QString suppressionKey = QStringLiteral("PZTestSuppressionKey");

enum class Ending { Click, Escape, Close, Return };

// What the blocks of one alert were told.
struct Answers
{
    // A list rather than a single number, so that a block run twice, or run with a wrong index
    // first, shows up in the comparison.
    QList<int> dismissed;
    int cancelled = 0;
};

// The blocks keep the raw answers pointer, so the Answers must outlive any run of them. The index
// of a title in others is the index its button hands to onDismiss.
PZAlert::Options options(const QStringList &others, const QString &cancel, Answers *answers,
    platform::UserDefaults *defaults, bool suppressible)
{
    PZAlert::Options alert;
    alert.message = QStringLiteral("Message");
    // The markup and the ampersand are there to be shown literally; textsArePlain() checks the
    // format that ensures it.
    alert.informativeText = QStringLiteral("Informative <b>text</b> & more");
    alert.otherButtonTitles = others;
    alert.cancelButtonTitle = cancel;
    alert.onDismiss = [answers](int index) { answers->dismissed.append(index); };
    alert.onCancel = [answers] { ++answers->cancelled; };
    alert.defaults = defaults;
    // Title and key are set together here. keyWithoutTitleReplaysButShowsNoCheckBox() passes false
    // and then sets the key alone.
    if (suppressible) {
        alert.suppressionTitle = QStringLiteral("Do not ask again");
        alert.suppressionDefaultsKey = suppressionKey;
    }
    return alert;
}

} // namespace

// Lets Ending travel through QTest::addColumn and QFETCH. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Ending)

// The application's alerts: which button stands where, which block each button runs with
// which index, how Escape and the close button end them, and remembered answers.
class AlertTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function, and around each row of a
    // data-driven one.
    void init();
    void cleanup();
    void buttonsStandFromCancelToDefault_data();
    void buttonsStandFromCancelToDefault();
    void endingRunsTheBlockOfTheButton_data();
    void endingRunsTheBlockOfTheButton();
    void checkedSuppressionStoresTheAnswerAndReplaysIt_data();
    void checkedSuppressionStoresTheAnswerAndReplaysIt();
    void uncheckedSuppressionStoresNothing();
    void keyWithoutTitleReplaysButShowsNoCheckBox();
    void textsArePlain();

private:
    // Returns null when a remembered answer was replayed and no box was opened.
    QMessageBox *show(const PZAlert::Options &alert);

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QTemporaryDir> m_directory;
    std::unique_ptr<platform::UserDefaults> m_defaults;
};

void AlertTest::init()
{
    m_directory = std::make_unique<QTemporaryDir>();
    // The directory is new, so the file does not exist yet and no answer is remembered at the
    // start.
    m_defaults = std::make_unique<platform::UserDefaults>(
        m_directory->filePath(QStringLiteral("defaults.plist")));
    m_window = std::make_unique<QWidget>();
    m_window->resize(500, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The order matters: the window goes first, with any box that is still its child, then the store,
// and last the directory, whose destructor deletes the file the store was opened on.
void AlertTest::cleanup()
{
    m_window.reset();
    m_defaults.reset();
    m_directory.reset();
}

QMessageBox *AlertTest::show(const PZAlert::Options &alert)
{
    QMessageBox *box = PZAlert::showSheetModalForWindow(m_window.get(), alert);
    // QVERIFY expands to a plain return, which would not compile in a function returning a
    // pointer, hence the lambda. A failed wait is recorded as a test failure, but the box is still
    // returned.
    if (box)
        [&] { QVERIFY(QTest::qWaitForWindowExposed(box)); }();
    return box;
}

void AlertTest::buttonsStandFromCancelToDefault_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("cancel");
    // Titles from left to right as the user sees them.
    QTest::addColumn<QStringList>("leftToRight");
    QTest::addColumn<QString>("defaultTitle");
    // The others are given as Yes, Maybe and expected mirrored: the cancel button leftmost, the
    // first other rightmost and default.
    QTest::newRow("two others and a cancel")
        << QStringList { QStringLiteral("Yes"), QStringLiteral("Maybe") } << QStringLiteral("No")
        << QStringList { QStringLiteral("No"), QStringLiteral("Maybe"), QStringLiteral("Yes") }
        << QStringLiteral("Yes");
    QTest::newRow("only a cancel") << QStringList() << QStringLiteral("OK")
                                   << QStringList { QStringLiteral("OK") } << QStringLiteral("OK");
    QTest::newRow("no cancel") << QStringList { QStringLiteral("Install"), QStringLiteral("Later") }
                               << QString()
                               << QStringList { QStringLiteral("Later"), QStringLiteral("Install") }
                               << QStringLiteral("Install");
}

void AlertTest::buttonsStandFromCancelToDefault()
{
    QFETCH(QStringList, others);
    QFETCH(QString, cancel);
    QFETCH(QStringList, leftToRight);
    QFETCH(QString, defaultTitle);
    Answers answers;
    QMessageBox *box = show(options(others, cancel, &answers, m_defaults.get(), false));
    QVERIFY(box);
    QVERIFY(box->isModal());
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    // buttons() lists the buttons in the order they were added, not as laid out, so they are
    // sorted by their global x position before the titles are compared.
    QList<QAbstractButton *> buttons = PZAlert::buttons(box);
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    QStringList titles;
    for (QAbstractButton *button : buttons)
        titles.append(button->text());
    QCOMPARE(titles, leftToRight);
    QCOMPARE(box->defaultButton()->text(), defaultTitle);
    box->close();
}

void AlertTest::endingRunsTheBlockOfTheButton_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<int>("button"); // the added button clicked, for Click
    QTest::addColumn<QList<int>>("dismissed");
    QTest::addColumn<int>("cancelled");
    const QStringList two { QStringLiteral("Yes"), QStringLiteral("Maybe") };
    const QString no = QStringLiteral("No");
    QTest::newRow("first other") << two << no << Ending::Click << 0 << QList<int> { 0 } << 0;
    QTest::newRow("second other") << two << no << Ending::Click << 1 << QList<int> { 1 } << 0;
    // The cancel button is added after the others: with two others at 0 and 1 it is number 2.
    QTest::newRow("cancel button") << two << no << Ending::Click << 2 << QList<int>() << 1;
    // Rows that do not click carry -1, which the test never reads.
    QTest::newRow("Escape cancels") << two << no << Ending::Escape << -1 << QList<int>() << 1;
    QTest::newRow("close button cancels") << two << no << Ending::Close << -1 << QList<int>() << 1;
    QTest::newRow("Return is the first other")
        << two << no << Ending::Return << -1 << QList<int> { 0 } << 0;
    // Without others the cancel button is number 0, yet onCancel must run rather than onDismiss
    // with 0.
    QTest::newRow("lone cancel button")
        << QStringList() << QStringLiteral("OK") << Ending::Click << 0 << QList<int>() << 1;
    QTest::newRow("no cancel: each button dismisses with its index")
        << two << QString() << Ending::Click << 1 << QList<int> { 1 } << 0;
}

void AlertTest::endingRunsTheBlockOfTheButton()
{
    QFETCH(QStringList, others);
    QFETCH(QString, cancel);
    QFETCH(Ending, ending);
    QFETCH(int, button);
    QFETCH(QList<int>, dismissed);
    QFETCH(int, cancelled);
    Answers answers;
    // A QPointer, because the box may be deleted once it has ended; the pointer then turns null
    // instead of dangling, which the wait below relies on.
    QPointer<QMessageBox> box = show(options(others, cancel, &answers, m_defaults.get(), false));
    QVERIFY(box);
    switch (ending) {
    case Ending::Click:
        PZAlert::buttons(box).at(button)->click();
        break;
    case Ending::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Ending::Close:
        box->close();
        break;
    case Ending::Return:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    }
    // The ending may take effect only after events are processed, so this polls; a deleted box
    // counts as ended.
    QTRY_VERIFY(!box || !box->isVisible());
    // Both records are compared in each row, so running the wrong block in addition to the right
    // one fails too.
    QCOMPARE(answers.dismissed, dismissed);
    QCOMPARE(answers.cancelled, cancelled);
}

void AlertTest::checkedSuppressionStoresTheAnswerAndReplaysIt_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<int>("button");
    QTest::addColumn<QList<int>>("dismissed");
    QTest::addColumn<int>("cancelled");
    QTest::newRow("other button") << QStringLiteral("No") << 1 << QList<int> { 1 } << 0;
    QTest::newRow("cancel button") << QStringLiteral("No") << 2 << QList<int>() << 1;
    // Without a cancel title an index past the others goes to the dismiss block unchanged.
    QTest::newRow("no cancel") << QString() << 1 << QList<int> { 1 } << 0;
}

// Runs the same alert twice: first answered by hand with the box checked, then expected to answer
// itself from the store.
void AlertTest::checkedSuppressionStoresTheAnswerAndReplaysIt()
{
    QFETCH(QString, cancel);
    QFETCH(int, button);
    QFETCH(QList<int>, dismissed);
    QFETCH(int, cancelled);
    const QStringList others { QStringLiteral("Yes"), QStringLiteral("Maybe") };
    Answers first;
    QPointer<QMessageBox> box = show(options(others, cancel, &first, m_defaults.get(), true));
    QVERIFY(box && box->checkBox());
    // Has to come before the click, since the click ends the alert and the state of the check box
    // decides whether the answer is stored.
    box->checkBox()->setChecked(true);
    PZAlert::buttons(box).at(button)->click();
    QTRY_VERIFY(!box || !box->isVisible());
    // The stored value is the raw button number, also for cancel. With two others, a stored 2 is
    // replayed as onCancel, while a stored 1 is replayed as onDismiss(1).
    QCOMPARE(m_defaults->integerForKey(suppressionKey), button);

    // A fresh Answers keeps the blocks of the first round out of the replay's counts.
    Answers replayed;
    QVERIFY(!PZAlert::showSheetModalForWindow(
        m_window.get(), options(others, cancel, &replayed, m_defaults.get(), true)));
    // There is no wait before this, so a replay must have run its block by the time the call
    // returns.
    QCOMPARE(replayed.dismissed, dismissed);
    QCOMPARE(replayed.cancelled, cancelled);
    // The first box may still exist as a hidden child of the window, so the check is for visible
    // boxes, not for the absence of boxes.
    const QList<QMessageBox *> shown = m_window->findChildren<QMessageBox *>();
    QVERIFY(std::none_of(
        shown.cbegin(), shown.cend(), [](const QMessageBox *alert) { return alert->isVisible(); }));
}

void AlertTest::uncheckedSuppressionStoresNothing()
{
    Answers answers;
    QPointer<QMessageBox> box = show(
        options({ QStringLiteral("Yes") }, QStringLiteral("No"), &answers, m_defaults.get(), true));
    PZAlert::buttons(box).at(0)->click();
    QTRY_VERIFY(!box || !box->isVisible());
    QVERIFY(!m_defaults->contains(suppressionKey));
    // A non-null box proves that the second alert asks again instead of replaying.
    QVERIFY(show(options(
        { QStringLiteral("Yes") }, QStringLiteral("No"), &answers, m_defaults.get(), true)));
}

void AlertTest::keyWithoutTitleReplaysButShowsNoCheckBox()
{
    Answers answers;
    PZAlert::Options alert = options(
        { QStringLiteral("Yes") }, QStringLiteral("No"), &answers, m_defaults.get(), false);
    // Set without a suppressionTitle: an answer stored under the key is honoured, but the user
    // gets no means to store one.
    alert.suppressionDefaultsKey = suppressionKey;
    QPointer<QMessageBox> box = show(alert);
    QVERIFY(box);
    QVERIFY(!box->checkBox());
    PZAlert::buttons(box).at(0)->click();
    QTRY_VERIFY(!box || !box->isVisible());
    QVERIFY(!m_defaults->contains(suppressionKey));

    // Stands in for an answer remembered earlier: button 0, the first other.
    m_defaults->setValue(suppressionKey, 0);
    QVERIFY(!PZAlert::showSheetModalForWindow(m_window.get(), alert));
    // The first 0 comes from the click, the second from the replay. The extra parentheses keep the
    // macro from splitting the braces at the comma.
    QCOMPARE(answers.dismissed, (QList<int> { 0, 0 }));
}

void AlertTest::textsArePlain()
{
    Answers answers;
    QMessageBox *box = show(options({}, QStringLiteral("OK"), &answers, m_defaults.get(), false));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // This is the object name Qt itself gives the label inside QMessageBox. The label has a format
    // of its own, so it is checked apart from the box's textFormat.
    const auto *informative
        = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    QVERIFY(informative);
    QCOMPARE(informative->textFormat(), Qt::PlainText);
    box->close();
}

QTEST_MAIN(AlertTest)
#include "tst_alert.moc"
