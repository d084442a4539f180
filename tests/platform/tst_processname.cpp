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
    QTest::newRow("interpreter options before the script")
        << QStringLiteral("/usr/bin/python3.11")
        << QStringList { "python3", "-u", "-X", "dev", "/home/u/tool/main.py", "-v" }
        << QStringLiteral("main.py");
    QTest::newRow("module run by the interpreter")
        << QStringLiteral("/usr/bin/python3.11")
        << QStringList { "python3", "-m", "calibre.gui2.main" }
        << QStringLiteral("calibre.gui2.main");
    QTest::newRow("interpreter without a script")
        << QStringLiteral("/usr/bin/python3.11") << QStringList { "python3", "-c", "pass" }
        << QStringLiteral("python3.11");
    QTest::newRow("shell script") << QStringLiteral("/usr/bin/bash")
                                  << QStringList { "/bin/bash", "./start-app.sh" }
                                  << QStringLiteral("start-app.sh");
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
    QCOMPARE(platform::commandLineArguments(QByteArray("python3\0-u\0\0app.py\0", 19)),
        QStringList({ "python3", "-u", "", "app.py" }));
    QCOMPARE(platform::commandLineArguments(QByteArray()), QStringList());
}

} // namespace

QTEST_GUILESS_MAIN(ProcessNameTest)
#include "tst_processname.moc"
