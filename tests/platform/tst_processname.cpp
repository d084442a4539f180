/*
 * Checks how a process gets its name from the path of its executable and its command line. An
 * ordinary program goes by its file name; an interpreter goes by the script or module it runs,
 * which means stepping over its options as that interpreter reads them. Where there is no script
 * to name, the name falls back to the executable's file name. The splitting of a raw command line
 * into arguments is checked apart from this, on bytes separated by NUL.
 */
#include "platform/processname.h"

#include <QTest>

namespace {

// The name a process goes by in the chooser and in a companion's introduction.
class ProcessNameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void processName_data();
    void processName();
    void commandLineArguments();
};

void ProcessNameTest::processName_data()
{
    QTest::addColumn<QString>("executablePath");
    QTest::addColumn<QStringList>("commandLine");
    QTest::addColumn<QString>("name");

    // The designer is no interpreter, so its argument "form.ui" has no say in the name.
    QTest::newRow("program") << QStringLiteral("/usr/lib/qt6/bin/designer")
                             << QStringList { "/usr/lib/qt6/bin/designer", "form.ui" }
                             << QStringLiteral("designer");
    QTest::newRow("script run by the interpreter")
        << QStringLiteral("/usr/bin/python3.11") << QStringList { "python3", "formtable.py" }
        << QStringLiteral("formtable.py");
    // The kernel runs the interpreter of a script's first line with the script's path.
    QTest::newRow("script started by its first line")
        << QStringLiteral("/usr/bin/python3.11")
        << QStringList { "/usr/bin/python3", "/usr/bin/calibre", "--detach" }
        << QStringLiteral("calibre");
    // "-u" stands alone while "-X" takes "dev", so the first argument left is the script. Its
    // folder is dropped, and "-v" after it belongs to the script.
    QTest::newRow("interpreter options before the script")
        << QStringLiteral("/usr/bin/python3.11")
        << QStringList { "python3", "-u", "-X", "dev", "/home/u/tool/main.py", "-v" }
        << QStringLiteral("main.py");
    // A module name is kept whole: its dots are not cut the way a path's folders are.
    QTest::newRow("module run by the interpreter")
        << QStringLiteral("/usr/bin/python3.11")
        << QStringList { "python3", "-m", "calibre.gui2.main" }
        << QStringLiteral("calibre.gui2.main");
    // The fallback is the executable's name, "python3.11", and not the first argument, "python3".
    QTest::newRow("interpreter without a script")
        << QStringLiteral("/usr/bin/python3.11") << QStringList { "python3", "-c", "pass" }
        << QStringLiteral("python3.11");
    QTest::newRow("shell script") << QStringLiteral("/usr/bin/bash")
                                  << QStringList { "/bin/bash", "./start-app.sh" }
                                  << QStringLiteral("start-app.sh");
    // Options that take a value, in the next argument or joined to their letter, each as the
    // interpreter reads it.
    const QStringList pythonScripts[] = {
        { "python3", "--check-hash-based-pycs", "default", "app.py" },
        { "python3", "-uW", "ignore", "app.py" },
        { "python3", "-Wignore", "-X", "dev", "--", "app.py" },
    };
    // Each row is named by its arguments without the interpreter. In "-uW ignore app.py", "u"
    // takes no value and "W" ends the cluster, so "ignore" is the value of "W" and "app.py" the
    // script.
    for (const QStringList &commandLine : pythonScripts)
        QTest::newRow(qPrintable(commandLine.mid(1).join(u' ')))
            << QStringLiteral("/usr/bin/python3.11") << commandLine << QStringLiteral("app.py");
    // "m" is the last letter of the cluster, so the module is the next argument.
    QTest::newRow("module after clustered letters")
        << QStringLiteral("/usr/bin/python3.11") << QStringList { "python3", "-Bum", "pkg.main" }
        << QStringLiteral("pkg.main");
    QTest::newRow("module joined to its letter")
        << QStringLiteral("/usr/bin/python3.11") << QStringList { "python3", "-mpkg.main" }
        << QStringLiteral("pkg.main");
    QTest::newRow("python code after clustered letters")
        << QStringLiteral("/usr/bin/python3.11") << QStringList { "python3", "-uc", "print(1)" }
        << QStringLiteral("python3.11");
    // A lone "-" makes Python read the program from standard input; "app.py" is then only an
    // argument to that program.
    QTest::newRow("python script from standard input")
        << QStringLiteral("/usr/bin/python3.11") << QStringList { "python3", "-", "app.py" }
        << QStringLiteral("python3.11");
    const QStringList nodeScripts[] = {
        { "node", "-r", "mod", "app.js" },
        { "node", "--require", "mod", "--title=app", "--import", "x.mjs", "app.js" },
        { "node", "--inspect", "--", "app.js" },
    };
    // "--title=app" carries its own value, while "--require" and "--import" each use up the next
    // argument. "--inspect" uses none, so the "--" behind it still ends the options.
    for (const QStringList &commandLine : nodeScripts)
        QTest::newRow(qPrintable(commandLine.mid(1).join(u' ')))
            << QStringLiteral("/usr/bin/node") << commandLine << QStringLiteral("app.js");
    // "x.js" looks like a script but is the code given to "-e", so it must not become the name.
    QTest::newRow("node evaluating code")
        << QStringLiteral("/usr/bin/node") << QStringList { "node", "-r", "mod", "-e", "x.js" }
        << QStringLiteral("node");
    QTest::newRow("node printing code")
        << QStringLiteral("/usr/bin/node") << QStringList { "node", "-pe", "x.js" }
        << QStringLiteral("node");
    QTest::newRow("perl include folder apart")
        << QStringLiteral("/usr/bin/perl") << QStringList { "perl", "-I", "lib", "-w", "app.pl" }
        << QStringLiteral("app.pl");
    // "-Ilib" and "-MData::Dumper" hold their values already; taking the next argument as well
    // would swallow "-x" or the script.
    QTest::newRow("perl values joined to their letters")
        << QStringLiteral("/usr/bin/perl")
        << QStringList { "perl", "-Ilib", "-MData::Dumper", "-x", "app.pl" }
        << QStringLiteral("app.pl");
    QTest::newRow("perl code after clustered letters")
        << QStringLiteral("/usr/bin/perl") << QStringList { "perl", "-wle", "print 1" }
        << QStringLiteral("perl");
    // "--disable" is a long option whose value comes as the next argument, without an equals sign.
    QTest::newRow("ruby library required")
        << QStringLiteral("/usr/bin/ruby3.1")
        << QStringList { "ruby", "-r", "json", "--disable", "gems", "app.rb" }
        << QStringLiteral("app.rb");
    QTest::newRow("lua library loaded")
        << QStringLiteral("/usr/bin/lua5.4") << QStringList { "lua", "-l", "socket", "app.lua" }
        << QStringLiteral("app.lua");
    // Bash options may start with a plus sign too, and "+O" takes a name just as "-o" does.
    QTest::newRow("shell option by name")
        << QStringLiteral("/usr/bin/bash")
        << QStringList { "bash", "-o", "pipefail", "+O", "extglob", "run.sh" }
        << QStringLiteral("run.sh");
    QTest::newRow("shell command after clustered letters")
        << QStringLiteral("/usr/bin/dash") << QStringList { "sh", "-ec", "exec app" }
        << QStringLiteral("dash");
    // "-geometry" is one word, not a cluster of letters, and its value "+0+0" must not pass for
    // the script.
    QTest::newRow("wish window options")
        << QStringLiteral("/usr/bin/wish8.6")
        << QStringList { "wish", "-geometry", "+0+0", "ui.tcl" } << QStringLiteral("ui.tcl");
    // Unlike Python's, this "-m" takes no value: the file after it is still the script, named
    // without its folder.
    QTest::newRow("gjs module") << QStringLiteral("/usr/bin/gjs")
                                << QStringList { "gjs", "-I", "lib", "-m", "/opt/app/main.js" }
                                << QStringLiteral("main.js");
    QTest::newRow("no command line")
        << QStringLiteral("/usr/bin/perl") << QStringList() << QStringLiteral("perl");
}

// A process is named by its program, or for an interpreter by the script it runs.
void ProcessNameTest::processName()
{
    QFETCH(QString, executablePath);
    QFETCH(QStringList, commandLine);
    QFETCH(QString, name);
    QCOMPARE(platform::processName(executablePath, commandLine), name);
}

void ProcessNameTest::commandLineArguments()
{
    // The length is given because the data holds NUL bytes: 8 + 3 + 1 + 7 = 19. The empty argument
    // between two NULs is kept, while the closing NUL adds none.
    QCOMPARE(platform::commandLineArguments(QByteArray("python3\0-u\0\0app.py\0", 19)),
        QStringList({ "python3", "-u", "", "app.py" }));
    // No data gives no arguments, rather than a single empty one.
    QCOMPARE(platform::commandLineArguments(QByteArray()), QStringList());
}

} // namespace

QTEST_GUILESS_MAIN(ProcessNameTest)
#include "tst_processname.moc"
