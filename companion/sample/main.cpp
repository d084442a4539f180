#include "eventloopwatch.h"
#include "samplewindow.h"
#include "textreport.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTextEdit>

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
    // Tests give the text view a document of their own, and ask it to tell them what it holds.
    auto *text = window.findChild<QTextEdit *>(QStringLiteral("textView"));
    if (const QString html = qEnvironmentVariable("OCELLAN_SAMPLE_TEXT"); !html.isEmpty())
        text->setHtml(html);
    std::optional<TextReport> report;
    if (qEnvironmentVariableIsSet("OCELLAN_SAMPLE_REPORT_TEXT"))
        report.emplace(text->document());
    window.show();
    return application.exec();
}
