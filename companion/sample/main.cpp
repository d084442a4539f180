#include "samplewindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ocellan Sample"));
    QApplication::setDesktopFileName(QStringLiteral("org.ocellan.sample"));
    SampleWindow window;
    window.show();
    return application.exec();
}
