/*
 * Builds a made-up process tree and one desktop entry in a temporary folder, then checks which
 * applications PZRunningApplication::runningApplications lists from them, under what names and in
 * what order. The main tree is written once, in initTestCase, and two tests read it, so a process
 * added there can change the lists both expect. Folders, pid, uid and display are passed in as
 * arguments, which keeps the real processes of the machine out of the results.
 */
#include "attach/runningapplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr uint ownUser = 1000;
// Process 104 gets the same user, display and mapped library as a listed one, so that being this
// process is what has to keep it out.
constexpr qint64 ownPid = 104;

// The list of applications the chooser offers, from a made-up /proc and desktop entries.
class RunningApplicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listsOrdinaryApplicationsOfThisSession();
    void listsWindowOwnersWhenTheyAreKnown();
    void displayNameFallsBackToIdentifier();
    void interpretersAreNamedByTheirScript();

private:
    void addProcess(qint64 pid, uint uid, const QString &executable, const QByteArray &maps,
        const QByteArray &environment, const QByteArray &commandLine = {},
        const QString &proc = QStringLiteral("proc"));
    QTemporaryDir m_root;
};

// Writes one process folder: pid 100 in the default tree becomes proc/100 under m_root. Another
// proc name starts a separate tree that the other tests do not read.
void RunningApplicationTest::addProcess(qint64 pid, uint uid, const QString &executable,
    const QByteArray &maps, const QByteArray &environment, const QByteArray &commandLine,
    const QString &proc)
{
    const QString folder = m_root.filePath(QStringLiteral("%1/%2").arg(proc).arg(pid));
    QVERIFY(QDir().mkpath(folder));
    // The file is closed, and so flushed, when the lambda returns; the tests then read complete
    // contents.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The first number is the real uid, the next three the effective, saved and file system ones.
    // They stay 0, so a reader that takes the wrong column finds root instead of the given user.
    write("status", "Name:\tx\nUid:\t" + QByteArray::number(uid) + "\t0\t0\t0\n");
    write("maps", maps);
    write("environ", environment);
    write("cmdline", commandLine);
    // As in /proc, exe is a symbolic link. Its target need not exist, so /usr/bin/foo does not
    // have to be installed.
    QVERIFY(QFile::link(executable, folder + QStringLiteral("/exe")));
}

void RunningApplicationTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("applications"))));
    QFile entry(m_root.filePath(QStringLiteral("applications/org.example.Foo.desktop")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Foo Editor\nIcon=foo-editor\n"
                "Exec=/usr/bin/foo %F\n");
    entry.close();

    const QByteArray xcb = "7f00-7f01 r-xp 0 0:0 1 /usr/lib/x86_64-linux-gnu/libxcb.so.1.1.0\n";
    // The length is given because the entries end in NUL bytes: 8 bytes for HOME and 11 for
    // DISPLAY make 19. Without it the array would stop after "HOME=/h".
    const QByteArray display("HOME=/h\0DISPLAY=:5\0", 19);
    // Process 100 passes every check. Each of 101 to 105 is meant to fail a single one, so a check
    // that stops working adds a name to the list.
    addProcess(100, ownUser, QStringLiteral("/usr/bin/foo"), xcb, display);
    addProcess(101, ownUser, QStringLiteral("/usr/bin/bash"), QByteArray(), display);
    addProcess(102, ownUser + 1, QStringLiteral("/usr/bin/foo"), xcb, display);
    addProcess(103, ownUser, QStringLiteral("/usr/bin/foo"), xcb, QByteArray("DISPLAY=:6\0", 11));
    addProcess(ownPid, ownUser, QStringLiteral("/usr/bin/ocellan"), xcb, display);
    addProcess(105, ownUser, QStringLiteral("/usr/lib/llvm-14/bin/lldb"), xcb, display);
    // This one names its desktop entry in its environment, but no such entry is in the
    // applications folder.
    addProcess(106, ownUser, QStringLiteral("/opt/bar/bar"), xcb,
        display
            + QByteArray(
                "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.bar.App.desktop\0", 70));
}

void RunningApplicationTest::listsOrdinaryApplicationsOfThisSession()
{
    const QList<PZRunningApplication> applications = PZRunningApplication::runningApplications(
        m_root.filePath(QStringLiteral("proc")),
        { m_root.filePath(QStringLiteral("applications")) }, ownPid, ownUser, QStringLiteral(":5"));

    QStringList names;
    for (const PZRunningApplication &application : applications)
        names.append(application.displayName());
    // Not: a process without a display client, another user's, another display's, this
    // process, the debugger.
    QCOMPARE(
        names, QStringList({ QStringLiteral("bar (106)"), QStringLiteral("Foo Editor (100)") }));

    // The comparison above leaves the test on a mismatch, so both indexes exist here. The first
    // identifier comes from the environment; with no entry to read, the name falls back to the
    // executable's and the icon stays empty.
    QCOMPARE(applications.at(0).bundleIdentifier(), QStringLiteral("org.bar.App"));
    QCOMPARE(applications.at(0).iconName(), QString());
    QCOMPARE(applications.at(1).bundleIdentifier(), QStringLiteral("org.example.Foo"));
    QCOMPARE(applications.at(1).iconName(), QStringLiteral("foo-editor"));
    QCOMPARE(applications.at(1).executablePath(), QStringLiteral("/usr/bin/foo"));
}

void RunningApplicationTest::listsWindowOwnersWhenTheyAreKnown()
{
    // 101 owns a window without a display client mapped; 102 is another user's, 104 this
    // process and 105 the debugger, each with a window; 100 has none.
    const QSet<qint64> owners { 101, 102, ownPid, 105, 106 };
    const QList<PZRunningApplication> applications
        = PZRunningApplication::runningApplications(m_root.filePath(QStringLiteral("proc")),
            { m_root.filePath(QStringLiteral("applications")) }, ownPid, ownUser,
            QStringLiteral(":5"), owners);

    QStringList names;
    for (const PZRunningApplication &application : applications)
        names.append(application.displayName());
    // The order follows the names, not the pids: 106 comes before 101. Process 100 drops out
    // although it maps libxcb, since the given owners decide instead of the mapped library.
    QCOMPARE(names, QStringList({ QStringLiteral("bar (106)"), QStringLiteral("bash (101)") }));
}

void RunningApplicationTest::displayNameFallsBackToIdentifier()
{
    PZRunningApplication application;
    application.setProcessIdentifier(42);
    application.setBundleIdentifier(QStringLiteral("org.example.Tool"));
    QCOMPARE(application.displayName(), QStringLiteral("org.example.Tool (42)"));
}

// A script's interpreter is no name for an application: the chooser names it by its script, as
// the application's companion names it in the target list.
void RunningApplicationTest::interpretersAreNamedByTheirScript()
{
    const QByteArray xcb = "7f00-7f01 r-xp 0 0:0 1 /usr/lib/x86_64-linux-gnu/libxcb.so.1.1.0\n";
    const QByteArray display("DISPLAY=:5\0", 11);
    const QString python = QStringLiteral("/usr/bin/python3.11");
    addProcess(
        200, ownUser, python, xcb, display, QByteArray("python3\0formtable.py\0", 21), "scripts");
    // The script is given by its full path here, while 200 has a bare file name; 17 and 17 bytes
    // make 34.
    addProcess(201, ownUser, python, xcb, display,
        QByteArray("/usr/bin/python3\0/usr/bin/calibre\0", 34), "scripts");
    const QList<PZRunningApplication> applications = PZRunningApplication::runningApplications(
        m_root.filePath(QStringLiteral("scripts")),
        { m_root.filePath(QStringLiteral("applications")) }, ownPid, ownUser, QStringLiteral(":5"));

    QStringList names;
    for (const PZRunningApplication &application : applications)
        names.append(application.displayName());
    // The script's folder is dropped but its extension stays: /usr/bin/calibre gives "calibre",
    // formtable.py stays whole.
    QCOMPARE(names,
        QStringList({ QStringLiteral("calibre (201)"), QStringLiteral("formtable.py (200)") }));
}

} // namespace

QTEST_GUILESS_MAIN(RunningApplicationTest)
#include "tst_runningapplication.moc"
