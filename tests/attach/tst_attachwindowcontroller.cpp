/*
 * Tests the attach chooser against a made-up list of applications. A PZWorkspace built on a lambda
 * hands out that list, so a test plays programs starting and ending by editing m_listed and having
 * the workspace read again. What the chooser offers is read from its list view's model, user
 * actions arrive as simulated key and mouse events or direct calls, and RecordingDelegate keeps
 * what was reported. Row numbers in the tests rest on the sorted order: alpha 0, Beta Sample 1,
 * org.example.Tool 2, Zeta 3.
 */
#include "attach/attachwindowcontroller.h"
#include "attach/attachwindowcontrollerdelegate.h"
#include "attach/runningapplication.h"
#include "attach/workspace.h"
#include "objectmodel/arraycontroller.h"
#include "observation/sheet.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {

PZRunningApplication application(qint64 pid, const QString &identifier, const QString &name)
{
    // The path is built from the identifier and need not exist on disk; an empty identifier leaves
    // just "/usr/bin/".
    PZRunningApplication running;
    running.setProcessIdentifier(pid);
    running.setBundleIdentifier(identifier);
    running.setLocalizedName(name);
    running.setExecutablePath(QStringLiteral("/usr/bin/") + identifier);
    return running;
}

// What the chooser told its delegate, and whether its window was still shown at that moment.
class RecordingDelegate : public PZAttachWindowControllerDelegate
{
public:
    void attachWindowControllerDidSelectApplication(
        PZAttachWindowController *controller, const PZRunningApplication &chosen) override
    {
        // displayName() carries the process number too, so an entry reads "select Beta Sample
        // (5000305)".
        calls.append(QStringLiteral("select ") + chosen.displayName());
        // Read inside the callback, because afterwards the window is hidden anyway and the order
        // of hiding and telling could no longer be seen.
        visibleWhenTold = controller->isVisible();
    }
    void attachWindowControllerDidSelectCancel(PZAttachWindowController *controller) override
    {
        calls.append(QStringLiteral("cancel"));
        visibleWhenTold = controller->isVisible();
    }

    // A list rather than a flag, so that a second report for one action fails the comparison as
    // well as a missing one.
    QStringList calls;
    // Starts as true, so that the check for false in waysOut() can pass only after a callback has
    // stored it.
    bool visibleWhenTold = true;
};

// Reads the model the view itself uses, so the names come back sorted and narrowed by the search,
// just as the rows stand.
QStringList listedNames(const PZAttachWindowController &chooser)
{
    QStringList names;
    const QAbstractItemModel *model = chooser.tableView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

// The chooser of running applications: what it lists, how it searches and follows the
// workspace, and its ways out as a sheet and as a window of its own.
class AttachWindowControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listsOfferedApplicationsSortedByDisplayName();
    void searchNarrowsTheListButNeverOffersThisApplication_data();
    void searchNarrowsTheListButNeverOffersThisApplication();
    void followsApplicationsThatStartAndEnd();
    void followsTheWorkspaceOnlyWhileShown();
    void attachIsEnabledOnlyWithASelection();
    void waysOut_data();
    void waysOut();
    void returnAttachesTheSelectedApplication();
    void attachWithoutSelectionDoesNothing();
    void rowToolTipTellsTheApplicationIdentifier_data();
    void rowToolTipTellsTheApplicationIdentifier();
    void marksConnectedApplications();

private:
    // The workspaces' lambdas reach this through the captured this pointer, so a change made after
    // a workspace was built is seen at its next reading.
    QList<PZRunningApplication> m_listed;
};

// Qt Test runs init() before each test function and each data row, so entries removed or added by
// one test do not reach the next.
void AttachWindowControllerTest::init()
{
    // One entry below has this identifier with a foreign process number, another has this process
    // number with a foreign identifier, so each reason for leaving an entry out is tested alone.
    // Of the seven entries, four are offered.
    const QString self = PZRunningApplication::currentApplicationIdentifier();
    // Process numbers above the largest the kernel hands out (2^22): never this test's own,
    // which the chooser leaves out.
    m_listed = {
        application(5000300, QStringLiteral("zeta"), QStringLiteral("Zeta")),
        application(5000301, QStringLiteral("org.example.Alpha"), QStringLiteral("alpha")),
        application(5000302, QString(), QStringLiteral("Nameless")),
        application(5000303, self, QStringLiteral("Ocellan")),
        application(
            QCoreApplication::applicationPid(), QStringLiteral("other"), QStringLiteral("Me")),
        application(5000304, QStringLiteral("org.example.Tool"), QString()),
        application(5000305, QStringLiteral("beta"), QStringLiteral("Beta Sample")),
    };
}

void AttachWindowControllerTest::listsOfferedApplicationsSortedByDisplayName()
{
    PZWorkspace workspace([this] { return m_listed; });
    // Read before the chooser is built: building it does not list anything, and this test never
    // shows it, so the rows come from this call.
    workspace.refresh();
    PZAttachWindowController chooser(&workspace);

    // Not: no identifier, this application's identifier, this process. An empty name shows
    // the identifier.
    QCOMPARE(listedNames(chooser),
        QStringList({ QStringLiteral("alpha (5000301)"), QStringLiteral("Beta Sample (5000305)"),
            QStringLiteral("org.example.Tool (5000304)"), QStringLiteral("Zeta (5000300)") }));
    // An icon is expected even for a made-up path such as /usr/bin/org.example.Alpha.
    QVERIFY(!chooser.tableView()->model()->index(0, 0).data(Qt::DecorationRole).isNull());
}

void AttachWindowControllerTest::searchNarrowsTheListButNeverOffersThisApplication_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("case-insensitive part of the name")
        << QStringLiteral("SAMP") << QStringList({ QStringLiteral("Beta Sample (5000305)") });
    // The opening bracket belongs to the shown title, not to the number, so the search has to run
    // over the title as displayed.
    QTest::newRow("process identifier")
        << QStringLiteral("(5000300") << QStringList({ QStringLiteral("Zeta (5000300)") });
    // The identifier org.example.Alpha contains the word too, but its row shows "alpha (5000301)"
    // and must not match: an identifier counts only where it is the shown text.
    QTest::newRow("identifier shown for an empty name") << QStringLiteral(
        "example") << QStringList({ QStringLiteral("org.example.Tool (5000304)") });
    QTest::newRow("this application stays out") << QStringLiteral("Ocellan") << QStringList();
    // Case is ignored, so a plain "Me" would also be found in "Nameless"; the blank and bracket
    // aim the search at this process's entry alone.
    QTest::newRow("this process stays out") << QStringLiteral("Me (") << QStringList();
    QTest::newRow("without identifier stays out") << QStringLiteral("Nameless") << QStringList();
}

void AttachWindowControllerTest::searchNarrowsTheListButNeverOffersThisApplication()
{
    QFETCH(QString, search);
    QFETCH(QStringList, listed);
    PZWorkspace workspace([this] { return m_listed; });
    workspace.refresh();
    PZAttachWindowController chooser(&workspace);

    chooser.searchField()->setText(search);
    QCOMPARE(listedNames(chooser), listed);
    // Clearing must bring back the four offered rows, not the seven listed ones, so the exclusions
    // hold with and without a search.
    chooser.searchField()->clear();
    QCOMPARE(listedNames(chooser).size(), 4);
}

void AttachWindowControllerTest::followsApplicationsThatStartAndEnd()
{
    PZWorkspace workspace([this] { return m_listed; });
    workspace.refresh();
    PZAttachWindowController chooser(&workspace);
    // Indexes count sorted rows, not entries of m_listed: 1 is Beta Sample, although it stands
    // last in m_listed.
    chooser.applicationsController()->setSelectionIndexes(platform::IndexSet(1));
    QCOMPARE(chooser.tableView()->currentIndex().data().toString(),
        QStringLiteral("Beta Sample (5000305)"));

    // Entry 0 is Zeta, the last row shown. Gamma sorts in at row 2, between Beta Sample and
    // org.example.Tool.
    m_listed.removeAt(0);
    m_listed.append(application(5000306, QStringLiteral("gamma"), QStringLiteral("Gamma")));
    // The chooser is not shown here, so nothing reads the list by itself; without this call the
    // old rows would stay.
    workspace.refresh();

    QCOMPARE(listedNames(chooser),
        QStringList({ QStringLiteral("alpha (5000301)"), QStringLiteral("Beta Sample (5000305)"),
            QStringLiteral("Gamma (5000306)"), QStringLiteral("org.example.Tool (5000304)") }));
    // The selected application stays selected, in the list as in the controller.
    QCOMPARE(chooser.tableView()->selectionModel()->selectedRows().value(0).data().toString(),
        QStringLiteral("Beta Sample (5000305)"));
}

void AttachWindowControllerTest::followsTheWorkspaceOnlyWhileShown()
{
    // Counts how often the workspace asks for the list, which tells a reading apart from a mere
    // change of the rows.
    int listings = 0;
    PZWorkspace workspace([&] {
        ++listings;
        return m_listed;
    });
    PZAttachWindowController chooser(&workspace);
    QVERIFY(!workspace.isFollowing());
    QCOMPARE(listings, 0);

    // The four rows must be there as soon as show() returns, before the event loop runs again.
    chooser.show();
    QVERIFY(workspace.isFollowing());
    QCOMPARE(listedNames(chooser).size(), 4);
    // Read again while shown: an application that starts appears without a new showing.
    m_listed.append(application(5000306, QStringLiteral("gamma"), QStringLiteral("Gamma")));
    // Waiting runs the event loop, in which the workspace's next reading happens; the long limit
    // is for slow machines and is not used up when the row comes early.
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(chooser).size(), 5, 20000);

    chooser.cancel();
    QVERIFY(!workspace.isFollowing());
    // Taken after cancel(), so that readings made while shown are not held against the hidden
    // chooser.
    const int listingsWhenHidden = listings;
    // A workspace that follows from now on reads again after one interval; by then the hidden
    // one would have read too, had it gone on following.
    int clockListings = 0;
    PZWorkspace clock([&] {
        ++clockListings;
        return m_listed;
    });
    clock.setFollowing(true);
    // The second reading marks that an interval has passed, and waiting for it gives the hidden
    // chooser's workspace the event loop time in which it would have read.
    QTRY_VERIFY_WITH_TIMEOUT(clockListings >= 2, 20000);
    QCOMPARE(listings, listingsWhenHidden);
}

void AttachWindowControllerTest::attachIsEnabledOnlyWithASelection()
{
    PZWorkspace workspace([this] { return m_listed; });
    workspace.refresh();
    PZAttachWindowController chooser(&workspace);
    // No row was chosen yet, so a filled list has to come with a selection of its own.
    QVERIFY(chooser.attachButton()->isEnabled());

    chooser.searchField()->setText(QStringLiteral("no such application"));
    QVERIFY(!chooser.attachButton()->isEnabled());
    // Goes from one empty result to another, since "gamma" is not in the list of this test; the
    // button must not come back merely because the search changed.
    chooser.searchField()->setText(QStringLiteral("gamma"));
    QVERIFY(!chooser.attachButton()->isEnabled());
    // One row matches again and must be selected without a click for the button to be enabled.
    chooser.searchField()->setText(QStringLiteral("zeta"));
    QVERIFY(chooser.attachButton()->isEnabled());

    // Clicking a row selects its application.
    chooser.searchField()->clear();
    chooser.show();
    // visualRect() gives viewport coordinates, which is why the click goes to the viewport and not
    // to the list itself. The chooser is shown first so that the rows are laid out.
    const QRect row = chooser.tableView()->visualRect(chooser.tableView()->model()->index(2, 0));
    QTest::mouseClick(chooser.tableView()->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(chooser.applicationsController()->selectionIndexes(), platform::IndexSet(2));
}

// Each row gives the action, the result code expected from it and the exact calls the delegate
// should get. Code 1 stands for the ways that attach or double-click, 0 for the ways that cancel.
void AttachWindowControllerTest::waysOut_data()
{
    QTest::addColumn<bool>("asSheet");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("returnCode");
    QTest::addColumn<QStringList>("told");

    const QStringList selected { QStringLiteral("select Beta Sample (5000305)") };
    const QStringList cancelled { QStringLiteral("cancel") };
    for (const bool asSheet : { true, false }) {
        const char *kind = asSheet ? "sheet" : "window";
        QTest::addRow("%s: attach", kind) << asSheet << "attach" << 1 << selected;
        QTest::addRow("%s: cancel button", kind) << asSheet << "cancel" << 0 << cancelled;
        QTest::addRow("%s: escape", kind) << asSheet << "escape" << 0 << cancelled;
        QTest::addRow("%s: double-click a row", kind)
            << asSheet << "double-click row" << 1
            << QStringList({ QStringLiteral("select org.example.Tool (5000304)") });
        // This way closes the chooser with 1, yet the delegate is told nothing, neither a
        // selection nor a cancel.
        QTest::addRow("%s: double-click below the rows", kind)
            << asSheet << "double-click below" << 1 << QStringList();
    }
    // Closing counts as cancelling: the delegate must hear of it and the code is 0. It is tried on
    // the separate window only, which makes eleven rows in total.
    QTest::addRow("window: close button") << false << "close" << 0 << cancelled;
}

void AttachWindowControllerTest::waysOut()
{
    QFETCH(bool, asSheet);
    QFETCH(QString, way);
    QFETCH(int, returnCode);
    QFETCH(QStringList, told);

    PZWorkspace workspace([this] { return m_listed; });
    workspace.refresh();
    QWidget mainWindow;
    mainWindow.resize(500, 500);
    mainWindow.show();
    // A failed check returns from the function before the delete at its end; mainWindow, given as
    // parent, then takes the chooser with it. The workspace is declared earlier and so outlives
    // both.
    auto *chooser = new PZAttachWindowController(&workspace, &mainWindow);
    RecordingDelegate delegate;
    chooser->setDelegate(&delegate);
    // Collects each call of the completion handler, so that a sheet ending twice would show as two
    // codes.
    QList<int> sheetCodes;
    if (asSheet)
        PZSheet::beginSheetModalForWindow(
            chooser, &mainWindow, [&](int code) { sheetCodes.append(code); });
    else
        chooser->show();
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    QCOMPARE(chooser->isSheet(), asSheet);
    // Beta Sample is selected beforehand. The double-click goes to row 2, so its expected
    // org.example.Tool proves that the clicked row is attached and not the earlier selection.
    chooser->applicationsController()->setSelectionIndexes(platform::IndexSet(1));

    QListView *list = chooser->tableView();
    if (way == QLatin1String("attach")) {
        QTest::mouseClick(chooser->attachButton(), Qt::LeftButton);
    } else if (way == QLatin1String("cancel")) {
        QTest::mouseClick(chooser->cancelButton(), Qt::LeftButton);
    } else if (way == QLatin1String("escape")) {
        // Sent to the list, where the focus may well be, so the key has to find its way from there
        // to the chooser.
        QTest::keyClick(list, Qt::Key_Escape);
    } else if (way == QLatin1String("close")) {
        QVERIFY(chooser->close());
    } else {
        const int rows = list->model()->rowCount();
        // The second point lies 4 pixels right of and 20 below the last row's lower left corner: a
        // row ending at y = 79 gives y = 99, which is on no row.
        const QPoint point = way == QLatin1String("double-click row")
            ? list->visualRect(list->model()->index(2, 0)).center()
            : list->visualRect(list->model()->index(rows - 1, 0)).bottomLeft() + QPoint(4, 20);
        // Outside the viewport the click would test nothing, so a window too small for the point
        // fails here.
        QVERIFY(list->viewport()->rect().contains(point));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    }

    QCOMPARE(delegate.calls, told);
    QVERIFY(!chooser->isVisible());
    // Without a call visibleWhenTold still has its initial true and says nothing about the window.
    if (!told.isEmpty())
        QVERIFY(!delegate.visibleWhenTold);
    // A sheet reports its code exactly once; for a window of its own the handler was never handed
    // over and the list stays empty.
    QCOMPARE(sheetCodes, asSheet ? QList<int>({ returnCode }) : QList<int>());
    QCOMPARE(chooser->result(), returnCode);
    // Ending must also undo the sheet state, not just hide the window.
    QVERIFY(!chooser->isSheet());
    delete chooser;
}

void AttachWindowControllerTest::returnAttachesTheSelectedApplication()
{
    PZWorkspace workspace([this] { return m_listed; });
    workspace.refresh();
    PZAttachWindowController chooser(&workspace);
    RecordingDelegate delegate;
    chooser.setDelegate(&delegate);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));

    // Typing in the search field, moving down with the arrow key, then Return.
    chooser.searchField()->setFocus();
    // The letter occurs in all four titles, in the last two as "example" and "Zeta", so no row
    // drops out. With alpha selected at row 0, Down moves to Beta Sample at row 1 while the focus
    // stays in the search field.
    QTest::keyClicks(chooser.searchField(), QStringLiteral("a"));
    QTest::keyClick(chooser.searchField(), Qt::Key_Down);
    QTest::keyClick(chooser.searchField(), Qt::Key_Return);

    QCOMPARE(delegate.calls, QStringList({ QStringLiteral("select Beta Sample (5000305)") }));
    QVERIFY(!chooser.isVisible());
}

void AttachWindowControllerTest::attachWithoutSelectionDoesNothing()
{
    PZWorkspace workspace([] { return QList<PZRunningApplication>(); });
    workspace.refresh();
    PZAttachWindowController chooser(&workspace);
    RecordingDelegate delegate;
    chooser.setDelegate(&delegate);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));

    // Called directly, since a click on a disabled button would never get this far; Return on the
    // list is the other way past the button. Both must leave the window open.
    chooser.attachApplication();
    QTest::keyClick(chooser.tableView(), Qt::Key_Return);

    QVERIFY(delegate.calls.isEmpty());
    QVERIFY(chooser.isVisible());
}

void AttachWindowControllerTest::rowToolTipTellsTheApplicationIdentifier_data()
{
    // The identifier the process's connection gives, empty while it is not connected.
    QTest::addColumn<QString>("connected");
    QTest::addColumn<QString>("expected");

    // A script's interpreter, or a program whose desktop entry has another name: the listing
    // knows only the executable, the connection what the application calls itself.
    QTest::newRow("connected")
        << QStringLiteral("alpha-probe")
        << QStringLiteral("alpha (5000301) \u2014 connected\nApplication identifier: alpha-probe");
    QTest::newRow("not connected") << QString() << QStringLiteral("alpha (5000301)");
}

// A row's tool tip tells the identifier that "connect" and the target list know a connected
// application by, which the list does not show, and none for one that is not connected; shown
// where the pointer rests on the row.
void AttachWindowControllerTest::rowToolTipTellsTheApplicationIdentifier()
{
    QFETCH(QString, connected);
    QFETCH(QString, expected);
    PZWorkspace workspace([this] { return m_listed; });
    workspace.refresh();
    PZAttachWindowController chooser(&workspace);
    // Answers for process 5000301 alone, which is row 0. An empty text becomes nullopt, the answer
    // for a process that is not connected.
    chooser.setConnectedProcessSource([connected](qint64 processIdentifier) {
        return processIdentifier == 5000301 && !connected.isEmpty() ? std::optional(connected)
                                                                    : std::nullopt;
    });
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QCOMPARE(chooser.rowToolTip(0), expected);

    QAbstractItemView *list = chooser.tableView();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // Sending the event by hand spares the hover delay. It carries the position twice, in viewport
    // and in screen coordinates, and goes to the viewport because an item view handles tool tips
    // there.
    QHelpEvent help(QEvent::ToolTip, row.center(), list->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tip is read as HTML and turned back into plain text. A bare newline would collapse to a
    // blank there, so the two lines of the connected case survive only with a real HTML break.
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText(), expected);
    // QToolTip is shared by the whole application, so the tip is dismissed before the next data
    // row waits for its own.
    QToolTip::hideText();
}

// A connected application reads as such, so that choosing it is known to select it.
void AttachWindowControllerTest::marksConnectedApplications()
{
    PZWorkspace workspace([this] { return m_listed; });
    workspace.refresh();
    PZAttachWindowController chooser(&workspace);
    // Without a source, titles are the plain display names.
    QCOMPARE(chooser.rowTitle(1), QStringLiteral("Beta Sample (5000305)"));
    chooser.setConnectedProcessSource([](qint64 processIdentifier) {
        return processIdentifier == 5000305 ? std::optional<QString>(QStringLiteral("beta"))
                                            : std::nullopt;
    });
    QCOMPARE(chooser.rowTitle(1), QStringLiteral("Beta Sample (5000305) \u2014 connected"));
    QCOMPARE(chooser.rowTitle(0), QStringLiteral("alpha (5000301)"));
    // Four rows are numbered 0 to 3; the row just past the end gives an empty title.
    QCOMPARE(chooser.rowTitle(4), QString());
    // The list draws the rows as titled.
    QStyleOptionViewItem option;
    // Takes over the list's font and metrics, so the widths below are measured as the list would
    // draw them.
    option.initFrom(chooser.tableView());
    const QModelIndex row = chooser.tableView()->model()->index(1, 0);
    const QSize marked = chooser.tableView()->itemDelegate()->sizeHint(option, row);
    // Removing the source must take the mark away again. Option and row are the same in both
    // measurements, so the smaller width can come only from the shorter title.
    chooser.setConnectedProcessSource(nullptr);
    QVERIFY(chooser.tableView()->itemDelegate()->sizeHint(option, row).width() < marked.width());
}

} // namespace

// Creates a QApplication, which the widgets need. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(AttachWindowControllerTest)
#include "tst_attachwindowcontroller.moc"
