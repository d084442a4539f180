#include "fixturewindows.h"
#include "targetprobe.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTest>

#include <optional>

// The write round trip's target: its windows, and the probe the test reads them through once
// they are shown.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ocellan Write Target"));
    QApplication::setDesktopFileName(QStringLiteral("org.ocellan.writetarget"));
    // The folder of the test's icon theme: the offscreen platform has none of its own.
    if (const QString theme = qEnvironmentVariable("OCELLAN_WRITETARGET_ICON_THEME");
        !theme.isEmpty()) {
        const QFileInfo folder(theme);
        QIcon::setThemeSearchPaths(QStringList { folder.absolutePath() });
        QIcon::setThemeName(folder.fileName());
    }
    const QList<QWidget *> windows = fixturewindows::create();
    for (QWidget *window : windows) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return 1;
    }
    std::optional<TargetProbe> probe;
    if (const QString server = qEnvironmentVariable("OCELLAN_WRITETARGET_CONTROL");
        !server.isEmpty())
        probe.emplace(server);
    const int code = QApplication::exec();
    // The panel belongs to the main window, which deletes it: the last made go first.
    for (auto window = windows.crbegin(); window != windows.crend(); ++window)
        delete *window;
    return code;
}
