#include "app/appdelegate.h"
#include "app/frameworkinstaller.h"
#include "app/mainwindowcontroller.h"
#include "app/preferencekeys.h"
#include "frameworkfiles.h"
#include "platform/userdefaults.h"
#include "support/testkit/testpaths.h"

#include "ocellan_version.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using frameworkfiles::readFile;
using frameworkfiles::writeFile;

// The install helper built for the tests installs into this system folder, of this run's own;
// it holds an old install that no one but its owner may change.
const QString helperRoot = frameworkfiles::helperCopy().root;
// These constants are built before main runs, in the order written, each from the one before;
// moving one above its source would leave it with an empty beginning.
const QString lockedFolder = helperRoot + QStringLiteral("/system/Frameworks");
const QString lockedFramework = lockedFolder + QStringLiteral("/OcellanRemote.framework");
// Kept without the line end that the Version file carries, because frameworkVersion gives the
// version without it.
const QByteArray oldVersion = "0.0-old";
// The customary number of the user nobody on Linux, used below for the group as well.
constexpr uint nobody = 65534;

// Both files get contents that no real install has, so a later comparison of bytes shows whether
// either was touched.
bool makeOldFramework(const QString &path)
{
    return QDir().mkpath(path) && writeFile(path + QStringLiteral("/Version"), oldVersion + '\n')
        && writeFile(path + QStringLiteral("/libOcellanRemote.so"), "old library");
}

// Whole means that both files are unchanged and that the framework is the only entry of its parent
// folder. Hidden entries count too, so a half-made copy left beside it by a failed install is
// noticed.
bool isOldFrameworkWhole(const QString &path)
{
    return readFile(path + QStringLiteral("/Version")) == oldVersion + '\n'
        && readFile(path + QStringLiteral("/libOcellanRemote.so")) == "old library"
        && QDir(QFileInfo(path).path())
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .size()
        == 1;
}

// Looks at visible alerts only, since one that was answered may still be a child of the window.
// Gives the first one found, or null.
QMessageBox *visibleAlert(QWidget *window)
{
    const auto alerts = window->findChildren<QMessageBox *>();
    for (QMessageBox *alert : alerts) {
        if (alert->isVisible())
            return alert;
    }
    return nullptr;
}

// The title must match exactly, mnemonic included: a button whose text is "&Yes" is not found as
// "Yes". Gives null when there is none.
QAbstractButton *buttonTitled(QMessageBox *alert, const QString &title)
{
    const auto buttons = alert->buttons();
    for (QAbstractButton *button : buttons) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// Both the source of the installs and the reference that the installed library is compared with.
QString companionSource()
{
    return testkit::binaryPath(QStringLiteral("companion/OcellanRemote.framework"));
}

// Installing the companion framework from the application: the question at start-up, the copy
// into folders the user can write (created when missing), and the administrator path through a
// fake pkexec that records what it was asked and answers as pkexec does. Run as an ordinary
// user (a root start becomes nobody first), so that the locked system folder is locked.
class FrameworkInstallTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init and cleanup around each data row as well, so every row starts with an
    // empty folder, forgotten answers and a new delegate.
    void init();
    void cleanup();
    void startAsksThenInstallsIntoMissingFolders();
    void questionFollowsVersionAndRememberedAnswer_data();
    void questionFollowsVersionAndRememberedAnswer();
    void failedCopyKeepsTheOldInstall();
    void relativeDestinationIsRefused();
    void administratorInstall_data();
    void administratorInstall();
    void installAndSaveWaitForTheHelper();
    void waitsOnTheHelperOnly();
    void saveStartsInTheCreatedUserFolder();
    void saveIntoAFolderTheUserCannotWriteIsRefused();
    void saveOverACopySavedBeforeAsksToReplaceIt();
    void saveButtonReadsSaveOverAFramework_data();
    void saveButtonReadsSaveOverAFramework();

private:
    // The system install of the ordinary tests. None of the folders above it exist at first, so an
    // install has to create them.
    QString destination() const
    {
        return m_folder.filePath(QStringLiteral("lib/ocellan/Frameworks/OcellanRemote.framework"));
    }
    void useFakePkexec(const QByteArray &mode);
    // One entry for each recorded argument; an empty list means that no administrator was asked.
    QStringList pkexecArguments() const;
    // Installs through the menu command and waits for its end.
    PZFrameworkInstaller::Result install();

    // One path for the whole run: cleanup empties the folder but keeps its name.
    QTemporaryDir m_folder;
    std::unique_ptr<PZAppDelegate> m_delegate;
};

void FrameworkInstallTest::initTestCase()
{
    QVERIFY(QFileInfo::exists(companionSource()));
    // Later tests recognise a fresh install by this version. When this fails, Qt Test runs none of
    // them.
    QCOMPARE(PZFrameworkInstaller::frameworkVersion(companionSource()),
        QStringLiteral(OCELLAN_SHORT_VERSION));
}

void FrameworkInstallTest::init()
{
    QVERIFY(m_folder.isValid());
    // The variable names the folder and not the framework inside it, hence the parent of
    // destination().
    qputenv("OCELLAN_SYSTEM_FRAMEWORKS", QFileInfo(destination()).path().toUtf8());
    qputenv(
        "OCELLAN_USER_FRAMEWORKS", m_folder.filePath(QStringLiteral("user/Frameworks")).toUtf8());
    qputenv("OCELLAN_COMPANION_SOURCE", companionSource().toUtf8());
    qputenv("OCELLAN_INSTALL_HELPER", QFile::encodeName(frameworkfiles::helperCopy().helper));
    // Refusal is the default: a test that does not expect an administrator request gets a failure
    // and a log entry if one is made.
    useFakePkexec("127");
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    // The remembered answer and the version it was given in count together, so both are forgotten;
    // a "No" left from an earlier row would silence the question in the next.
    defaults->remove(QString(PZInstallFrameworkWarningSuppressionKey));
    defaults->remove(QString(PZInstallFrameworkWarningSuppressionVersionKey));
    // Built last, once the environment and the defaults are in place.
    m_delegate = std::make_unique<PZAppDelegate>();
}

void FrameworkInstallTest::cleanup()
{
    // The delegate goes before the folder it works in. QTemporaryDir creates its folder only on
    // construction, so the same path is made again by hand for the next test.
    m_delegate.reset();
    QDir(m_folder.path()).removeRecursively();
    QDir().mkpath(m_folder.path());
}

// The mode selects the answer: a number is the exit status to end with, "run" lets the helper do
// its work, and "hold" keeps the request open until a release file appears beside the log.
void FrameworkInstallTest::useFakePkexec(const QByteArray &mode)
{
    qputenv("OCELLAN_PKEXEC",
        testkit::sourcePath(QStringLiteral("tests/app/fixtures/fake-pkexec.sh")).toUtf8());
    // Lying in the test's own folder, the log vanishes with cleanup, and each test reads only its
    // own requests.
    qputenv("OCELLAN_FAKE_PKEXEC_LOG", m_folder.filePath(QStringLiteral("pkexec.log")).toUtf8());
    qputenv("OCELLAN_FAKE_PKEXEC_MODE", mode);
}

QStringList FrameworkInstallTest::pkexecArguments() const
{
    const QByteArray log = readFile(m_folder.filePath(QStringLiteral("pkexec.log")));
    // The last line end is cut off first, as splitting "a\\nb\\n" would otherwise give a third,
    // empty entry. An empty log is handled apart: there is nothing to cut, and splitting it would
    // give one empty entry instead of none.
    return log.isEmpty() ? QStringList()
                         : QString::fromLocal8Bit(log.chopped(1)).split(QLatin1Char('\n'));
}

PZFrameworkInstaller::Result FrameworkInstallTest::install()
{
    // QSignalSpy::wait counts only the signals that arrive while it waits, so the end of the
    // install has to come through the event loop and not from within installFramework.
    QSignalSpy finished(m_delegate.get(), &PZAppDelegate::frameworkInstallFinished);
    m_delegate->installFramework();
    // A timeout is given back as a failure with a reason of its own, unlike any of the reasons the
    // tests look for.
    if (!finished.wait(30000))
        return { PZFrameworkInstaller::Result::Failed, QStringLiteral("no end") };
    return finished.constFirst().constFirst().value<PZFrameworkInstaller::Result>();
}

void FrameworkInstallTest::startAsksThenInstallsIntoMissingFolders()
{
    // Nothing is installed and no answer is remembered, which is the case in which start-up asks.
    m_delegate->applicationDidFinishLaunching();
    QWidget *window = m_delegate->createMainWindowController()->window();
    QMessageBox *question = visibleAlert(window);
    QVERIFY(question);
    QCOMPARE(question->text(), QStringLiteral("Install Ocellan framework"));
    QAbstractButton *yes = buttonTitled(question, QStringLiteral("Yes"));
    QVERIFY(yes);
    yes->click();

    QTRY_COMPARE(PZFrameworkInstaller::frameworkVersion(destination()),
        QStringLiteral(OCELLAN_SHORT_VERSION));
    // The version alone comes from a small text file; comparing the library shows that the real
    // contents arrived too.
    QCOMPARE(readFile(destination() + QStringLiteral("/libOcellanRemote.so")),
        readFile(companionSource() + QStringLiteral("/libOcellanRemote.so")));
    // The folders were missing, not unwritable: no administrator was asked.
    QVERIFY(pkexecArguments().isEmpty());
    // The question has closed and no error has taken its place.
    QVERIFY(!visibleAlert(window));
}

void FrameworkInstallTest::questionFollowsVersionAndRememberedAnswer_data()
{
    // An empty "installed" means no framework at all. An invalid rememberedAnswer leaves the key
    // unset, while 0 stands for Yes and 1 for No.
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QVariant>("rememberedAnswer");
    QTest::addColumn<QString>("answeredInVersion");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("installs");

    const QString current = QStringLiteral(OCELLAN_SHORT_VERSION);
    QTest::newRow("same version installed") << current << QVariant() << QString() << false << false;
    QTest::newRow("another version installed")
        << "0.0-old" << QVariant() << QString() << true << false;
    QTest::newRow("none, No remembered in this version")
        << QString() << QVariant(1) << current << false << false;
    // A "No" holds only for the version it was given in: answered in 0.0-old, it no longer
    // silences the question of the current version. The next row shows that a "No" without a
    // version does not silence it either.
    QTest::newRow("none, No remembered in an older version")
        << QString() << QVariant(1) << "0.0-old" << true << false;
    QTest::newRow("none, No remembered without a version")
        << QString() << QVariant(1) << QString() << true << false;
    // A "Yes" is not tied to its version: given in 0.0-old, it still installs the current
    // framework without asking.
    QTest::newRow("another version, Yes remembered")
        << "0.0-old" << QVariant(0) << "0.0-old" << false << true;
}

void FrameworkInstallTest::questionFollowsVersionAndRememberedAnswer()
{
    QFETCH(QString, installed);
    QFETCH(QVariant, rememberedAnswer);
    QFETCH(QString, answeredInVersion);
    QFETCH(bool, asks);
    QFETCH(bool, installs);

    if (!installed.isEmpty()) {
        // A Version file is enough to count as installed, since it is what the decision at
        // start-up goes by.
        QVERIFY(QDir().mkpath(destination()));
        QVERIFY(writeFile(destination() + QStringLiteral("/Version"), installed.toUtf8() + '\n'));
    }
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    // Setting an invalid value is avoided, so that "never answered" stays distinct from the stored
    // 0 of "Yes".
    if (rememberedAnswer.isValid())
        defaults->setValue(QString(PZInstallFrameworkWarningSuppressionKey), rememberedAnswer);
    if (!answeredInVersion.isEmpty())
        defaults->setValue(
            QString(PZInstallFrameworkWarningSuppressionVersionKey), answeredInVersion);

    // Created before start-up, as a remembered "Yes" begins the install from there.
    QSignalSpy finished(m_delegate.get(), &PZAppDelegate::frameworkInstallFinished);
    m_delegate->applicationDidFinishLaunching();
    QMessageBox *question = visibleAlert(m_delegate->createMainWindowController()->window());
    // Checked at once and without polling: the question is already showing when start-up returns.
    QCOMPARE(question != nullptr, asks);
    if (installs) {
        QVERIFY(finished.wait(30000));
        QCOMPARE(PZFrameworkInstaller::frameworkVersion(destination()),
            QStringLiteral(OCELLAN_SHORT_VERSION));
    }
    // The rows that ask go on to answer "No"; the others have nothing left to check.
    if (!question)
        return;
    // "No", remembered, holds for this version.
    question->checkBox()->setChecked(true);
    buttonTitled(question, QStringLiteral("No"))->click();
    QCOMPARE(defaults->integerForKey(QString(PZInstallFrameworkWarningSuppressionKey)), 1);
    QCOMPARE(defaults->value(QString(PZInstallFrameworkWarningSuppressionVersionKey)).toString(),
        QStringLiteral(OCELLAN_SHORT_VERSION));
    // Declining changes nothing. In the rows with no framework both sides are empty, as a missing
    // framework has an empty version.
    QCOMPARE(PZFrameworkInstaller::frameworkVersion(destination()), installed);
}

void FrameworkInstallTest::failedCopyKeepsTheOldInstall()
{
    QVERIFY(makeOldFramework(destination()));
    // Set after the delegate was built and still effective, so the source is looked up when the
    // install runs. The missing folder makes the copy fail.
    qputenv("OCELLAN_COMPANION_SOURCE", m_folder.filePath(QStringLiteral("missing")).toUtf8());

    const PZFrameworkInstaller::Result result = install();
    QCOMPARE(result.status, PZFrameworkInstaller::Result::Failed);
    QVERIFY2(result.reason.contains(QStringLiteral("No such file or directory")),
        qPrintable(result.reason));
    // The failure must neither damage the old framework nor leave a partial copy beside it.
    QVERIFY(isOldFrameworkWhole(destination()));
    QMessageBox *message = nullptr;
    // Polled for, because the alert may come up later than the signal that ends the install.
    QTRY_VERIFY((message = visibleAlert(m_delegate->createMainWindowController()->window())));
    QVERIFY(message->informativeText().startsWith(
        QStringLiteral("Could not copy the framework to the library folder.")));
    QVERIFY(message->informativeText().contains(result.reason));
}

// A relative destination would land wherever Ocellan happens to run: it is refused, and
// neither the working folder nor an administrator is touched.
void FrameworkInstallTest::relativeDestinationIsRefused()
{
    // The working folder becomes the test's own, so if the relative path were followed, the
    // resulting folder would appear where the check below looks for it.
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.path()));
    PZFrameworkInstaller installer;
    // Stays empty until the callback has run. The callback writes to it by reference, so it has to
    // outlive the install.
    std::optional<PZFrameworkInstaller::Result> result;
    installer.installFramework(QStringLiteral("Frameworks/OcellanRemote.framework"),
        [&result](const PZFrameworkInstaller::Result &ended) { result = ended; });
    QTRY_VERIFY(result);
    // Restored ahead of the remaining checks, since each of them leaves the test at once when it
    // fails.
    QVERIFY(QDir::setCurrent(working));
    QCOMPARE(result->status, PZFrameworkInstaller::Result::Failed);
    QVERIFY2(result->reason.contains(QStringLiteral("Frameworks/OcellanRemote.framework")),
        qPrintable(result->reason));
    QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("Frameworks"))));
    QVERIFY(pkexecArguments().isEmpty());
}

void FrameworkInstallTest::administratorInstall_data()
{
    // An empty shownReason means that the outcome must not be told to the user at all.
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shownReason");

    // The statuses 126 and 127 are pkexec's own, for a dismissed prompt and for a missing
    // authorization; the former counts as a cancellation and not as a failure.
    QTest::newRow("prompt dismissed")
        << QByteArray("126") << int(PZFrameworkInstaller::Result::Cancelled) << QString();
    QTest::newRow("not authorized")
        << QByteArray("127") << int(PZFrameworkInstaller::Result::Failed)
        << "Not authorized, or no authentication agent is running";
    // Here the helper really runs, but without any raised rights, so the locked folder stops it.
    // Its own error line has to reach the user.
    QTest::newRow("helper fails") << QByteArray("run") << int(PZFrameworkInstaller::Result::Failed)
                                  << "ocellan-install-companion: cannot create a folder in "
            + lockedFolder;
    // Any status without a meaning of its own is reported by its number.
    QTest::newRow("pkexec fails otherwise")
        << QByteArray("3") << int(PZFrameworkInstaller::Result::Failed)
        << "The installer failed with status 3.";
}

void FrameworkInstallTest::administratorInstall()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, status);
    QFETCH(QString, shownReason);

    // In a folder the user can write, the install would copy directly and never reach pkexec, so
    // there would be nothing to test.
    if (PZFrameworkInstaller::isWritableFolder(lockedFolder))
        QSKIP("the locked system folder is writable for this user");
    qputenv("OCELLAN_SYSTEM_FRAMEWORKS", lockedFolder.toUtf8());
    useFakePkexec(mode);

    const PZFrameworkInstaller::Result result = install();
    QCOMPARE(int(result.status), status);
    // The helper is asked for one operation on one full destination path. The comparison is exact,
    // so any further argument fails.
    QCOMPARE(pkexecArguments(),
        QStringList(
            { frameworkfiles::helperCopy().helper, QStringLiteral("--install"), lockedFramework }));
    // None of the four outcomes may touch the old framework.
    QVERIFY(isOldFrameworkWhole(lockedFramework));

    QWidget *window = m_delegate->createMainWindowController()->window();
    if (shownReason.isEmpty()) {
        // Dismissing the prompt is the user's own choice: nothing is said. The message of a
        // later refusal is the only one.
        useFakePkexec("127");
        QCOMPARE(install().status, PZFrameworkInstaller::Result::Failed);
        shownReason = QStringLiteral("Not authorized");
    }
    QMessageBox *message = nullptr;
    QTRY_VERIFY((message = visibleAlert(window)));
    const auto alerts = window->findChildren<QMessageBox *>();
    // In the row of the dismissed prompt a message from the first install would make this two. The
    // absence of an alert cannot be waited for, but this count can be taken once the second has
    // come.
    QCOMPARE(std::count_if(alerts.cbegin(), alerts.cend(),
                 [](QMessageBox *alert) { return alert->isVisible(); }),
        1);
    QVERIFY2(
        message->informativeText().contains(shownReason), qPrintable(message->informativeText()));
}

void FrameworkInstallTest::installAndSaveWaitForTheHelper()
{
    if (PZFrameworkInstaller::isWritableFolder(lockedFolder))
        QSKIP("the locked system folder is writable for this user");
    qputenv("OCELLAN_SYSTEM_FRAMEWORKS", lockedFolder.toUtf8());
    // The fake keeps its request open, which gives the test time to look at the application in the
    // middle of an install.
    useFakePkexec("hold");
    QSignalSpy finished(m_delegate.get(), &PZAppDelegate::frameworkInstallFinished);
    m_delegate->installFramework();

    // The log appears once the fake has been started, so from here on the install is waiting for
    // its answer.
    QTRY_VERIFY(QFile::exists(m_folder.filePath(QStringLiteral("pkexec.log"))));
    QVERIFY(m_delegate->frameworkInstaller()->isInstalling());
    // Both menu commands are off while an install runs, so a second copy cannot start beside the
    // first.
    QVERIFY(!m_delegate->validateAction(QStringLiteral("installFramework"), nullptr));
    QVERIFY(!m_delegate->validateAction(QStringLiteral("saveFramework"), nullptr));
    QVERIFY(finished.isEmpty());

    // The empty file beside the log lets the fake finish; its name is the log's with ".release"
    // added.
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("pkexec.log.release")), {}));
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.constFirst().constFirst().value<PZFrameworkInstaller::Result>().status,
        PZFrameworkInstaller::Result::Installed);
    QVERIFY(m_delegate->validateAction(QStringLiteral("installFramework"), nullptr));
}

// Another child of the application (a debugger, say) that has ended is still there for its own
// owner to collect: the install waits on the helper's process and on nothing else.
void FrameworkInstallTest::waitsOnTheHelperOnly()
{
    if (PZFrameworkInstaller::isWritableFolder(lockedFolder))
        QSKIP("the locked system folder is writable for this user");
    qputenv("OCELLAN_SYSTEM_FRAMEWORKS", lockedFolder.toUtf8());
    useFakePkexec("127");
    // The child leaves through _exit, so it neither runs the exit handlers nor flushes the buffers
    // it shares with the test program. The status 7 makes it recognisable afterwards.
    const pid_t other = ::fork();
    if (other == 0)
        ::_exit(7);
    QVERIFY(other > 0);
    // It has ended before the install starts, and is left for its owner to collect: a wait on
    // any child would find it first.
    siginfo_t ended {};
    QCOMPARE(::waitid(P_PID, id_t(other), &ended, WEXITED | WNOWAIT), 0);

    // The reason must be that of the helper's 127; picking up the other child's 7 would give a
    // different message.
    const PZFrameworkInstaller::Result result = install();
    QCOMPARE(result.status, PZFrameworkInstaller::Result::Failed);
    QVERIFY2(result.reason.contains(QStringLiteral("Not authorized")), qPrintable(result.reason));
    int otherStatus = 0;
    // Had the install collected this child, waitpid would find no such process and return -1.
    QCOMPARE(::waitpid(other, &otherStatus, 0), other);
    QVERIFY(WIFEXITED(otherStatus));
    QCOMPARE(WEXITSTATUS(otherStatus), 7);
}

void FrameworkInstallTest::saveStartsInTheCreatedUserFolder()
{
    const QString userFolder = PZFrameworkInstaller::userFrameworksPath();
    // Cleanup emptied the folder above it, so it is the save command that has to create this one.
    QVERIFY(!QFileInfo::exists(userFolder));
    m_delegate->saveFramework();
    QFileDialog *panel
        = m_delegate->createMainWindowController()->window()->findChild<QFileDialog *>();
    QVERIFY(panel);
    QVERIFY(QFileInfo(userFolder).isDir());
    // Compared in canonical form, so that a symbolic link on the way to the temporary folder does
    // not matter.
    QCOMPARE(QDir(panel->directory()).canonicalPath(), QDir(userFolder).canonicalPath());

    const QString saved = userFolder + QStringLiteral("/OcellanRemote.framework");
    QSignalSpy finished(m_delegate.get(), &PZAppDelegate::frameworkInstallFinished);
    panel->selectFile(saved);
    // QFileDialog makes accept protected, while QDialog has it public. Called through the base
    // class, the virtual call still ends in the file dialog's own version.
    static_cast<QDialog *>(panel)->accept();
    QVERIFY(finished.wait(30000));
    QCOMPARE(PZFrameworkInstaller::frameworkVersion(saved), QStringLiteral(OCELLAN_SHORT_VERSION));
}

// The helper installs into the system folder only: anywhere else the user cannot write, the
// save is refused with the reason, and no administrator is asked.
void FrameworkInstallTest::saveIntoAFolderTheUserCannotWriteIsRefused()
{
    if (PZFrameworkInstaller::isWritableFolder(lockedFolder))
        QSKIP("the locked system folder is writable for this user");
    m_delegate->saveFramework();
    QWidget *window = m_delegate->createMainWindowController()->window();
    QFileDialog *panel = window->findChild<QFileDialog *>();
    QVERIFY(panel);
    // The system folder set by init is another one, so this locked folder counts as any other
    // place the user cannot write.
    const QString saved = lockedFolder + QStringLiteral("/Copy.framework");
    QSignalSpy finished(m_delegate.get(), &PZAppDelegate::frameworkInstallFinished);
    panel->selectFile(saved);
    static_cast<QDialog *>(panel)->accept();
    QVERIFY(finished.wait(30000));

    QCOMPARE(finished.constFirst().constFirst().value<PZFrameworkInstaller::Result>().status,
        PZFrameworkInstaller::Result::Failed);
    // The refusal comes before any request: an administrator's consent could not help, as the
    // helper would not install here.
    QVERIFY(pkexecArguments().isEmpty());
    QVERIFY(!QFileInfo::exists(saved));
    QMessageBox *message = nullptr;
    QTRY_VERIFY((message = visibleAlert(window)));
    QCOMPARE(message->text(), QStringLiteral("Error"));
    QCOMPARE(message->informativeText(),
        QStringLiteral("Could not copy framework:\nYou cannot write to the folder %1. Choose a "
                       "folder of your own.")
            .arg(lockedFolder));
}

// A framework is a folder: choosing the name of one saved before offers to replace it, where a
// save panel would open the folder, and Replace puts the new copy in its place.
void FrameworkInstallTest::saveOverACopySavedBeforeAsksToReplaceIt()
{
    QWidget *window = m_delegate->createMainWindowController()->window();
    const QString userFolder = PZFrameworkInstaller::userFrameworksPath();
    const QString saved = userFolder + QStringLiteral("/OcellanRemote.framework");
    QSignalSpy finished(m_delegate.get(), &PZAppDelegate::frameworkInstallFinished);
    // Opens the panel, chooses the saved name and accepts. The first call copies at once; the
    // second leaves a question open. Returns the panel, or null when none is showing.
    const auto save = [&] {
        m_delegate->saveFramework();
        QFileDialog *panel = nullptr;
        // The panel of the first save may still be a child of the window, so the visible one is
        // sought instead of the first one found.
        for (QFileDialog *candidate : window->findChildren<QFileDialog *>()) {
            if (candidate->isVisible())
                panel = candidate;
        }
        if (panel) {
            panel->selectFile(saved);
            static_cast<QDialog *>(panel)->accept();
        }
        return panel;
    };
    QVERIFY(save());
    QVERIFY(finished.wait(30000));
    // A mark that is not part of the framework: copying over the old folder would leave it there,
    // while a true replacement removes it.
    QVERIFY(writeFile(saved + QStringLiteral("/Left.txt"), "from the copy before\n"));

    QFileDialog *panel = save();
    QVERIFY(panel);
    QMessageBox *question = nullptr;
    QTRY_VERIFY((question = visibleAlert(window)));
    QCOMPARE(question->text(),
        QStringLiteral("\u201cOcellanRemote.framework\u201d already exists. Do you want to "
                       "replace it?"));
    // The panel still shows the parent folder: accepting did not step into the framework.
    QCOMPARE(QDir(panel->directory()).canonicalPath(), QDir(userFolder).canonicalPath());
    QAbstractButton *replace = buttonTitled(question, QStringLiteral("Replace"));
    QVERIFY(replace);
    replace->click();
    QVERIFY(finished.wait(30000));
    // The spy also holds the end of the first save, so the result of the replacement is the last
    // entry.
    QCOMPARE(finished.constLast().constFirst().value<PZFrameworkInstaller::Result>().status,
        PZFrameworkInstaller::Result::Installed);
    QVERIFY(!QFileInfo::exists(saved + QStringLiteral("/Left.txt")));
    QCOMPARE(PZFrameworkInstaller::frameworkVersion(saved), QStringLiteral(OCELLAN_SHORT_VERSION));
}

void FrameworkInstallTest::saveButtonReadsSaveOverAFramework_data()
{
    // The name typed into the panel, then the row picked in its list; an empty value skips that
    // step.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("title");
    // What pressing the button then does: asks to replace that framework, or enters that
    // folder.
    QTest::addColumn<QString>("replaces");
    QTest::addColumn<QString>("enters");

    const QString framework = QStringLiteral("OcellanRemote.framework");
    const QString other = QStringLiteral("Other.framework");
    // Nothing is typed or picked, so the name is the one the panel proposes by itself.
    QTest::newRow("a framework saved before, as the panel opens")
        << QString() << QString() << "Save" << framework << QString();
    QTest::newRow("a framework typed") << other << QString() << "Save" << other << QString();
    // "$FOLDER" stands for the folder the panel opens in.
    QTest::newRow("a framework typed in full")
        << QStringLiteral("$FOLDER/%1").arg(other) << QString() << "Save" << other << QString();
    // Typed first and picked afterwards: the later choice counts, so the button acts on
    // Other.framework and not on New.framework.
    QTest::newRow("a framework picked in the list")
        << QStringLiteral("New.framework") << other << "Save" << other << QString();
    // With neither an expected replacement nor a folder to enter, the title is checked and the
    // button is not pressed.
    QTest::newRow("a new name") << QStringLiteral("New.framework") << QString() << "Save"
                                << QString() << QString();
    QTest::newRow("an ordinary folder picked in the list")
        << QStringLiteral("New.framework") << QStringLiteral("Folder") << "Open" << QString()
        << QStringLiteral("Folder");
}

// The accept button of the panel reads Save while the chosen name is a framework, which
// pressing it offers to replace; Qt would title it Open, as for any folder.
void FrameworkInstallTest::saveButtonReadsSaveOverAFramework()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(QString, title);
    QFETCH(QString, replaces);
    QFETCH(QString, enters);
    const QString userFolder = PZFrameworkInstaller::userFrameworksPath();
    // All three are empty folders, so the ending of the name is what sets a framework apart from a
    // plain folder. They exist before the panel opens, and so belong to what it lists.
    for (const char *name : { "OcellanRemote.framework", "Other.framework", "Folder" })
        QVERIFY(QDir().mkpath(userFolder + u'/' + QLatin1StringView(name)));
    m_delegate->saveFramework();
    QWidget *window = m_delegate->createMainWindowController()->window();
    auto *panel = window->findChild<QFileDialog *>();
    QVERIFY(panel);
    // These object names belong to the widgets of Qt's own file dialog; a native dialog of the
    // platform would have none of them.
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *list = panel->findChild<QListView *>(QStringLiteral("listView"));
    auto *buttons = panel->findChild<QDialogButtonBox *>();
    QVERIFY(name && list && buttons);
    QAbstractButton *accept = nullptr;
    for (QAbstractButton *button : buttons->buttons()) {
        // Found by its role, because its text is the very thing under test.
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accept = button;
    }
    QVERIFY(accept);

    // The list shows the folder, as a person sees it before choosing.
    const auto rowNamed = [list](const QString &shown) {
        // Searches the rows directly below the folder shown. The root index is read anew on each
        // call; an invalid index means that the name is not listed.
        const QAbstractItemModel *model = list->model();
        for (int at = 0; at < model->rowCount(list->rootIndex()); ++at) {
            const QModelIndex index = model->index(at, 0, list->rootIndex());
            if (index.data().toString() == shown)
                return index;
        }
        return QModelIndex();
    };
    // Qt's file model fills in the background, so the rows may not be there when the panel opens.
    QTRY_VERIFY(rowNamed(QStringLiteral("Folder")).isValid());
    typed.replace(QStringLiteral("$FOLDER"), userFolder);
    if (!typed.isEmpty()) {
        name->setFocus();
        // The first key then replaces the proposed name instead of adding to it. Real key events
        // are sent because setText would not count as editing by the user.
        name->selectAll();
        QTest::keyClicks(name, typed);
        QCOMPARE(name->text(), typed);
    }
    if (!selected.isEmpty()) {
        const QModelIndex row = rowNamed(selected);
        QVERIFY(row.isValid());
        list->setFocus();
        list->setCurrentIndex(row);
        // The pick has to reach the panel's selection, as that is what the button acts on. For an
        // empty list value(0) gives an empty string.
        QCOMPARE(QFileInfo(panel->selectedFiles().value(0)).fileName(), selected);
    }
    // The mnemonic mark is taken out, so "&Save" and "Save" compare equal.
    QCOMPARE(accept->text().remove(u'&'), title);
    QVERIFY(accept->isEnabled());

    if (!replaces.isEmpty()) {
        accept->click();
        QMessageBox *question = nullptr;
        QTRY_VERIFY((question = visibleAlert(window)));
        QCOMPARE(question->text(),
            QStringLiteral("\u201c%1\u201d already exists. Do you want to replace it?")
                .arg(replaces));
        QVERIFY(panel->isVisible());
        // Cancel replaces nothing: the panel stays, with the name still chosen.
        QAbstractButton *cancel = buttonTitled(question, QStringLiteral("Cancel"));
        QVERIFY(cancel);
        cancel->click();
        QTRY_VERIFY(!visibleAlert(window));
        QVERIFY(panel->isVisible());
        QCOMPARE(QFileInfo(panel->selectedFiles().value(0)).fileName(), replaces);
        // Replace puts this version's framework in the place of the one named.
        QSignalSpy finished(m_delegate.get(), &PZAppDelegate::frameworkInstallFinished);
        // Pressed a second time to show that cancelling did not use up the question: it is asked
        // again and can now be answered with Replace.
        accept->click();
        QTRY_VERIFY((question = visibleAlert(window)));
        QAbstractButton *replace = buttonTitled(question, QStringLiteral("Replace"));
        QVERIFY(replace);
        replace->click();
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.constLast().constFirst().value<PZFrameworkInstaller::Result>().status,
            PZFrameworkInstaller::Result::Installed);
        QCOMPARE(PZFrameworkInstaller::frameworkVersion(userFolder + u'/' + replaces),
            QStringLiteral(OCELLAN_SHORT_VERSION));
    } else if (!enters.isEmpty()) {
        accept->click();
        // Pressing Open moves the panel into the folder and saves nothing, so no question may
        // appear.
        QTRY_COMPARE(QDir(panel->directory()).canonicalPath(),
            QDir(userFolder + u'/' + enters).canonicalPath());
        QVERIFY(!visibleAlert(window));
    }
}

} // namespace

// Prepares the locked system folder, then runs the tests as an ordinary user: as nobody when
// started as root (for whom no folder is locked), else with the folder made read-only.
int main(int argc, char *argv[])
{
    // An earlier run may have left this folder read-only, in which case its contents could not be
    // removed. When the folder does not exist yet, this has no effect.
    QFile::setPermissions(lockedFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(helperRoot).removeRecursively();
    const QString helperSource = helperRoot + QStringLiteral("/source/OcellanRemote.framework");
    // The old framework has to be in place before the folder is locked below, since afterwards
    // nothing can be added to it.
    if (!makeOldFramework(lockedFramework) || !QDir().mkpath(helperSource)
        || !writeFile(helperSource + QStringLiteral("/Version"), OCELLAN_SHORT_VERSION "\n")) {
        qWarning("cannot prepare %s", qPrintable(lockedFramework));
        return 1;
    }
    QTemporaryDir home;
    // The folder is removed by hand at the end of main, after the tests have run.
    home.setAutoRemove(false);
    const QByteArray homePath = QFile::encodeName(home.path());
    // Set before the application object is created, so settings and caches go to a throwaway home
    // and not to that of the person running the tests.
    qputenv("HOME", homePath);
    qputenv("XDG_CONFIG_HOME", homePath + "/config");
    qputenv("XDG_DATA_HOME", homePath + "/data");
    qputenv("XDG_CACHE_HOME", homePath + "/cache");
    // The order matters: the home is handed over and the groups are changed while still root,
    // because after setuid none of that is permitted. As nobody, the process cannot write the
    // folder root made. An ordinary user owns the folder, so mode 0555 takes away the right to add
    // or remove entries.
    if (::geteuid() == 0) {
        if (::chown(homePath.constData(), nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0
            || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            qWarning("cannot become nobody: the administrator cases are skipped");
    } else {
        ::chmod(QFile::encodeName(lockedFolder).constData(), 0555);
    }
    // Has to precede the test object, whose temporary folder is created with it and so lands in a
    // home that the current user owns.
    qputenv("TMPDIR", homePath);
    QApplication application(argc, argv);
    FrameworkInstallTest test;
    const int status = QTest::qExec(&test, argc, argv);
    QDir(QString::fromLocal8Bit(homePath)).removeRecursively();
    return status;
}

#include "tst_frameworkinstall.moc"
