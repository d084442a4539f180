#include "eventloopwatch.h"
#include "samplecontrol.h"
#include "samplewindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include <optional>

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
    // A folder of icons outside any theme, looked in after the themes.
    if (const QString fallback = qEnvironmentVariable("OCELLAN_SAMPLE_ICON_FALLBACK");
        !fallback.isEmpty())
        QIcon::setFallbackSearchPaths(QStringList { fallback } + QIcon::fallbackSearchPaths());
    // Tests that bound how long the application's event loop is held ask it to tell them.
    std::optional<EventLoopWatch> watch;
    if (qEnvironmentVariableIsSet("OCELLAN_SAMPLE_REPORT_BLOCKS"))
        watch.emplace();
    SampleWindow window;
    window.show();
    // Tests of what comes while the application runs an event loop inside a slot (a dialog, a
    // progress bar kept painted) ask for one of half a second on each change of the slider.
    if (qEnvironmentVariableIsSet("OCELLAN_SAMPLE_SLIDER_LOOP")) {
        auto *slider = window.findChild<QSlider *>(QStringLiteral("slider"));
        QObject::connect(slider, &QSlider::valueChanged, slider, [] {
            QEventLoop loop;
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
            loop.exec();
        });
    }
    // Tests of the work Qt does after a write (polish, layout, paint) ask for a window whose
    // container "labels" holds this many labels.
    QWidget labelsWindow;
    if (const int count = qEnvironmentVariableIntValue("OCELLAN_SAMPLE_LABELS"); count > 0) {
        auto *container = new QWidget(&labelsWindow);
        container->setObjectName(QStringLiteral("labels"));
        auto *grid = new QGridLayout(container);
        for (int i = 0; i < count; ++i)
            grid->addWidget(new QLabel(QStringLiteral("Label %1").arg(i)), i / 50, i % 50);
        (new QGridLayout(&labelsWindow))->addWidget(container);
        labelsWindow.show();
    }
    // Tests that run the sample as a process of their own drive its widgets from theirs.
    std::optional<SampleControl> control;
    if (const QString server = qEnvironmentVariable("OCELLAN_SAMPLE_CONTROL"); !server.isEmpty())
        control.emplace(server);
    return application.exec();
}
