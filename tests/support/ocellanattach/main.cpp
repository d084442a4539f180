// ocellan-attach PID [FRAMEWORK-FOLDER]: loads the companion into the process through the
// debugger, as Ocellan's attach command does, and prints the outcome. With --list, prints
// the applications the chooser would offer. With --choose [--search TEXT] [--attach-after
// SECONDS], shows the chooser and the progress sheet as Ocellan does; the two options fill in
// the search field and press Attach, for pictures taken without a keyboard.
#include "attach/attachtask.h"
#include "attach/attachwindowcontroller.h"
#include "chooserflow.h"
#include "platform/userdefaults.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

// The debugger named by the preference, as in Ocellan.
QString debuggerPath()
{
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    PZAttachTask::registerDefaults(defaults);
    return PZAttachTask::debuggerPathFromDefaults(defaults);
}

QString optionValue(const QStringList &arguments, const QString &option)
{
    const qsizetype index = arguments.indexOf(option);
    return index < 0 ? QString() : arguments.value(index + 1);
}

int choose(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    ChooserFlow flow(QUrl::fromLocalFile(QStringLiteral(OCELLAN_FRAMEWORK_DIR)), debuggerPath());
    flow.show();
    flow.showChooser();
    flow.chooser()->searchField()->setText(optionValue(arguments, QStringLiteral("--search")));
    const QString attachAfter = optionValue(arguments, QStringLiteral("--attach-after"));
    if (!attachAfter.isEmpty()) {
        QTimer::singleShot(int(attachAfter.toDouble() * 1000), &flow, [&flow] {
            if (flow.chooser())
                flow.chooser()->attachApplication();
        });
    }
    return application.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // lldb's server runs through the build's relay, as it does under Ocellan.
    if (qEnvironmentVariableIsEmpty("OCELLAN_DEBUGSERVER_RELAY"))
        qputenv("OCELLAN_DEBUGSERVER_RELAY", OCELLAN_DEBUGSERVER_RELAY_PATH);
    if (argc > 1 && qstrcmp(argv[1], "--choose") == 0)
        return choose(argc, argv);

    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
    if (arguments.value(1) == QLatin1String("--list")) {
        for (const PZRunningApplication &running : PZRunningApplication::runningApplications())
            out << running.displayName() << '\t' << running.bundleIdentifier() << '\t'
                << running.iconName() << Qt::endl;
        return 0;
    }
    bool isNumber = false;
    const qint64 pid = arguments.value(1).toLongLong(&isNumber);
    if (!isNumber || pid <= 0) {
        out << "usage: ocellan-attach PID [FRAMEWORK-FOLDER] | --list | --choose [--search TEXT] "
               "[--attach-after SECONDS]"
            << Qt::endl;
        return 2;
    }
    PZAttachTask task;
    task.setDebuggerPath(debuggerPath());
    task.setFrameworkURL(
        QUrl::fromLocalFile(arguments.value(2, QStringLiteral(OCELLAN_FRAMEWORK_DIR))));
    int status = 1;
    task.attachApplication(pid, [&](bool successful, const platform::Error &error) {
        out << (successful ? "attached" : "not attached");
        if (error)
            out << ": " << error.localizedDescription();
        out << Qt::endl;
        status = successful ? 0 : 1;
        QCoreApplication::quit();
    });
    application.exec();
    return status;
}
