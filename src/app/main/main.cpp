#include "app/appdelegate.h"
#include "app/desktopactions.h"
#include "app/singleinstance.h"
#include "connection/release.h"
#include "platform/log.h"
#include "platform/terminationsignals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    PZMergeFreedChunksAtOnce();
    QApplication application(argc, argv);
    PZAppDelegate::setUpApplication();
    platform::installLogMessagePattern();

    PZSingleInstance instance(QApplication::desktopFileName());
    if (instance.claim() == PZSingleInstance::AlreadyRunning)
        return 0;

    PZAppDelegate delegate;
    // The session ends an application with SIGTERM: it quits as from its menu, saving what
    // it saves then.
    platform::quitOnTerminationSignals();
    PZRegisterDesktopActions(instance, delegate);
    delegate.applicationDidFinishLaunching();
    return application.exec();
}
