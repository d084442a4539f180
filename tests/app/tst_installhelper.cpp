/*
 * Runs the install helper as a separate process and checks its exit code, its output and what it
 * leaves on disk. Before each test the shared root folder is wiped and given a fresh 2.0 source
 * framework; a test may then add an old 1.0 copy or a planted obstacle, start the helper and
 * inspect the destination. The paths are shared constants, so the tests depend on that wipe to
 * stay independent of each other. The expected codes are 0 for an install, 1 for a refused install
 * and 2 for wrong arguments.
 */
#include "frameworkfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using frameworkfiles::readFile;
using frameworkfiles::writeFile;

// These constants are initialised in the order written, so root has to stay above the paths built
// from it. helperCopy() is called here before main, when no application object exists yet.
const QString root = frameworkfiles::helperCopy().root;
const QString source = root + QStringLiteral("/source/OcellanRemote.framework");
const QString systemFolder = root + QStringLiteral("/system");
const QString destination = systemFolder + QStringLiteral("/Frameworks/OcellanRemote.framework");

// A framework folder with a version, a library and a nested folder.
bool makeFramework(const QString &path, const QByteArray &version)
{
    // The version text goes into each file, so a copy mixed from two versions shows: "2.0" gives
    // "2.0\n" in Version, "library 2.0" in the library and "notes 2.0" in the nested file. The
    // chain stops at the first step that fails.
    return QDir().mkpath(path + QStringLiteral("/Resources"))
        && writeFile(path + QStringLiteral("/Version"), version + '\n')
        && writeFile(path + QStringLiteral("/libOcellanRemote.so"), "library " + version)
        && writeFile(path + QStringLiteral("/Resources/notes"), "notes " + version);
}

struct Run
{
    // Stays -1 when the helper fails to start, crashes or runs past the time limit, which matches
    // none of the codes the tests expect.
    int exitCode = -1;
    QString output;
};

Run runHelper(const QStringList &arguments)
{
    QProcess helper;
    // Joins standard error to standard output, so a message is found whichever stream it was
    // written to.
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(frameworkfiles::helperCopy().helper, arguments);
    if (!helper.waitForFinished(30000) || helper.exitStatus() != QProcess::NormalExit)
        return {};
    return { helper.exitCode(), QString::fromLocal8Bit(helper.readAll()) };
}

// The privileged install helper, built for the tests with folders beside itself as its fixed
// source and destination (a copy of this run's own): it installs whole or not at all, takes no
// other destination, and is not led elsewhere by links or folders planted in the destination's
// parents.
class InstallHelperTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void installsIntoMissingFolders();
    void replacesTheOldCopyWhole();
    void refusesOtherArguments_data();
    void refusesOtherArguments();
    void refusesUnsafeParentsAndKeepsTheOldCopy_data();
    void refusesUnsafeParentsAndKeepsTheOldCopy();
};

void InstallHelperTest::init()
{
    // Clears what an interrupted earlier run may have left; refusesOtherArguments also needs the
    // system folder to be absent at the start.
    QDir(root).removeRecursively();
    QVERIFY(makeFramework(source, "2.0"));
}

void InstallHelperTest::cleanup()
{
    // Gives the owner full access again first, since the folder's contents can't be listed or
    // deleted without it.
    QFile::setPermissions(systemFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(root).removeRecursively();
}

void InstallHelperTest::installsIntoMissingFolders()
{
    const Run run = runHelper({ QStringLiteral("--install"), destination });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(destination + QStringLiteral("/Version")), QByteArray("2.0\n"));
    QCOMPARE(readFile(destination + QStringLiteral("/Resources/notes")), QByteArray("notes 2.0"));
    const QFileInfo library(destination + QStringLiteral("/libOcellanRemote.so"));
    // The installed library has to be readable by users other than its owner.
    QVERIFY(library.permissions().testFlag(QFile::ReadOther));
}

void InstallHelperTest::replacesTheOldCopyWhole()
{
    QVERIFY(makeFramework(destination, "1.0"));
    // A file the new version lacks: it would survive if the new files were merely copied over the
    // old folder.
    QVERIFY(writeFile(destination + QStringLiteral("/stale"), "only in the old copy"));

    const Run run = runHelper({ QStringLiteral("--install"), destination });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(destination + QStringLiteral("/Version")), QByteArray("2.0\n"));
    QVERIFY(!QFile::exists(destination + QStringLiteral("/stale")));
    // Neither the temporary copy nor the old one is left beside it.
    QCOMPARE(QDir(systemFolder + QStringLiteral("/Frameworks"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("OcellanRemote.framework") });
}

void InstallHelperTest::refusesOtherArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("another destination")
        << QStringList { QStringLiteral("--install"), root + QStringLiteral("/elsewhere") };
    QTest::newRow("the destination's parent") << QStringList { QStringLiteral("--install"),
        systemFolder + QStringLiteral("/Frameworks") };
    // This path leads to the same folder as the accepted one, yet must be refused because its
    // spelling differs.
    QTest::newRow("the destination, unclean") << QStringList { QStringLiteral("--install"),
        systemFolder + QStringLiteral("/Frameworks/../Frameworks/OcellanRemote.framework") };
    QTest::newRow("an extra argument")
        << QStringList { QStringLiteral("--install"), destination, QStringLiteral("/tmp") };
    QTest::newRow("another command") << QStringList { QStringLiteral("--remove"), destination };
}

void InstallHelperTest::refusesOtherArguments()
{
    QFETCH(QStringList, arguments);
    const Run run = runHelper(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.output.startsWith(QStringLiteral("usage:")), qPrintable(run.output));
    // Only the source exists after init(), so a system folder here could only have been made by
    // the helper.
    QVERIFY(!QFile::exists(systemFolder));
    QVERIFY(!QFile::exists(root + QStringLiteral("/elsewhere")));
}

void InstallHelperTest::refusesUnsafeParentsAndKeepsTheOldCopy_data()
{
    QTest::addColumn<QString>("plant");
    // Text that must appear in the helper's output, so that a refusal for some other cause doesn't
    // pass the test.
    QTest::addColumn<QString>("reason");
    QTest::newRow("link in a parent")
        << QStringLiteral("link") << "is a symbolic link not owned by root";
    QTest::newRow("parent writable by others")
        << QStringLiteral("writable") << "is writable by other users";
    QTest::newRow("link in the source")
        << QStringLiteral("source link") << "neither a file nor a folder";
}

void InstallHelperTest::refusesUnsafeParentsAndKeepsTheOldCopy()
{
    QFETCH(QString, plant);
    QFETCH(QString, reason);

    const QString elsewhere = root + QStringLiteral("/elsewhere");
    // Gives the planted link a usable target: a helper that followed it would find a Frameworks
    // folder to write into, and the check for emptiness below would fail.
    QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/Frameworks")));
    QVERIFY(makeFramework(destination, "1.0"));
    if (plant == QLatin1String("link")) {
        // Someone else's link put where a folder of the destination's path is.
        QVERIFY(QDir(systemFolder).removeRecursively());
        QVERIFY(QFile::link(elsewhere, systemFolder));
        // Run as root, the test would create a link owned by root, which isn't the case under
        // test. lchown changes the link itself, where chown would change the folder it points to.
        if (::geteuid() == 0)
            QCOMPARE(::lchown(QFile::encodeName(systemFolder).constData(), 65534, 65534), 0);
    } else if (plant == QLatin1String("writable")) {
        // Set by chmod because the mode of a newly made folder is narrowed by the umask.
        QCOMPARE(::chmod(QFile::encodeName(systemFolder).constData(), 0777), 0);
    } else {
        // The obstacle is in the source this time, while the destination's parents stay as they
        // were made, so the refusal has to come from the source's contents.
        QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), source + QStringLiteral("/passwd")));
    }

    const Run run = runHelper({ QStringLiteral("--install"), destination });
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(reason), qPrintable(run.output));
    QVERIFY(QDir(elsewhere + QStringLiteral("/Frameworks"))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // In the link case the old copy was deleted along with the system folder, so there is nothing
    // to compare. In the others the 1.0 files must be intact, with no temporary folder beside
    // them.
    if (plant != QLatin1String("link")) {
        QCOMPARE(readFile(destination + QStringLiteral("/Version")), QByteArray("1.0\n"));
        QCOMPARE(readFile(destination + QStringLiteral("/libOcellanRemote.so")),
            QByteArray("library 1.0"));
        QCOMPARE(QDir(systemFolder + QStringLiteral("/Frameworks"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("OcellanRemote.framework") });
    }
}

} // namespace

// Supplies a main with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(InstallHelperTest)
#include "tst_installhelper.moc"
