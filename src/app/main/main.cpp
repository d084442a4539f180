#include "app/appdelegate.h"
#include "app/desktopactions.h"
#include "app/singleinstance.h"
#include "platform/log.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    PZAppDelegate::setUpApplication();
    platform::installLogMessagePattern();

    PZSingleInstance instance(QApplication::desktopFileName());
    if (instance.claim() == PZSingleInstance::AlreadyRunning)
        return 0;

    PZAppDelegate delegate;
    PZRegisterDesktopActions(instance, delegate);
    delegate.applicationDidFinishLaunching();
    return application.exec();
}
