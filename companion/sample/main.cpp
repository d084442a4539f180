#include "samplewindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ocellan Sample"));
    QApplication::setDesktopFileName(QStringLiteral("org.ocellan.sample"));
    // The folder of an icon theme to use before the system's, as tests give one whatever the
    // platform (the offscreen one has no icon theme of its own).
    if (const QString theme = qEnvironmentVariable("OCELLAN_SAMPLE_ICON_THEME"); !theme.isEmpty()) {
        const QFileInfo folder(theme);
        QIcon::setThemeSearchPaths(
            QStringList { folder.absolutePath() } + QIcon::themeSearchPaths());
        QIcon::setThemeName(folder.fileName());
    }
    SampleWindow window;
    window.show();
    return application.exec();
}
