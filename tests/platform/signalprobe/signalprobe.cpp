// ocellan-signalprobe: an application that quits on termination signals as Ocellan does, for
// the tests of those signals. It prints "held" and holds its main thread in a blocking read of
// its standard input until a line comes; it prints "quit in order" when its event loop quits.
#include "platform/dispatch.h"
#include "platform/terminationsignals.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    platform::quitOnTerminationSignals();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] {
        std::puts("quit in order");
        std::fflush(stdout);
    });
    platform::dispatchToMain(&application, [] {
        std::puts("held");
        std::fflush(stdout);
        char line[16];
        [[maybe_unused]] const char *read = std::fgets(line, sizeof line, stdin);
    });
    return QCoreApplication::exec();
}
