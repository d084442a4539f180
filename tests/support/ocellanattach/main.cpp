// ocellan-attach PID [FRAMEWORK-FOLDER]: loads the companion into the process through the
// debugger, as Ocellan's attach command does, and prints the outcome. With --list, prints
// the applications the chooser would offer.
#include "attach/attachtask.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QUrl>

int main(int argc, char *argv[])
{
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
        out << "usage: ocellan-attach PID [FRAMEWORK-FOLDER] | --list" << Qt::endl;
        return 2;
    }
    PZAttachTask task;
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
