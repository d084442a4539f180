#include "platform/log.h"

#include <cstring>

Q_LOGGING_CATEGORY(ocellanLog, "ocellan")
Q_LOGGING_CATEGORY(platformLog, "ocellan.platform")
Q_LOGGING_CATEGORY(wireLog, "ocellan.wire")
Q_LOGGING_CATEGORY(observationLog, "ocellan.observation")
Q_LOGGING_CATEGORY(connectionLog, "ocellan.connection")
Q_LOGGING_CATEGORY(uikitLog, "ocellan.uikit")
Q_LOGGING_CATEGORY(attachLog, "ocellan.attach")
Q_LOGGING_CATEGORY(inspectorLog, "ocellan.inspector")
Q_LOGGING_CATEGORY(editorsLog, "ocellan.editors")
Q_LOGGING_CATEGORY(layoutLog, "ocellan.layout")
Q_LOGGING_CATEGORY(appLog, "ocellan.app")
Q_LOGGING_CATEGORY(companionLog, "ocellan.companion")

namespace platform {

namespace {

const char *fileName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The folder holding the file: "connection" for ".../src/connection/server.cpp".
QLatin1StringView folderOf(const char *path)
{
    const char *name = fileName(path);
    if (name == path)
        return {};
    const char *end = name - 1;
    const char *begin = end;
    while (begin > path && begin[-1] != '/')
        --begin;
    return QLatin1StringView(begin, end - begin);
}

} // namespace

const QLoggingCategory &logCategory(const char *sourceFile)
{
    using Category = const QLoggingCategory &(*)();
    static const std::pair<QLatin1StringView, Category> categories[] = {
        { QLatin1StringView("platform"), platformLog },
        { QLatin1StringView("wire"), wireLog },
        { QLatin1StringView("observation"), observationLog },
        { QLatin1StringView("connection"), connectionLog },
        { QLatin1StringView("uikit"), uikitLog },
        { QLatin1StringView("attach"), attachLog },
        { QLatin1StringView("inspector"), inspectorLog },
        { QLatin1StringView("editors"), editorsLog },
        { QLatin1StringView("layout"), layoutLog },
        { QLatin1StringView("app"), appLog },
        // The companion's sources live in companion/core and companion/library.
        { QLatin1StringView("core"), companionLog },
        { QLatin1StringView("library"), companionLog },
    };
    const QLatin1StringView folder = folderOf(sourceFile);
    for (const auto &[name, category] : categories) {
        if (name == folder)
            return category();
    }
    return ocellanLog();
}

void writeLog(const char *sourceFile, int line, const QString &text)
{
    const QLoggingCategory &category = logCategory(sourceFile);
    if (!category.isWarningEnabled())
        return;
    QMessageLogger(fileName(sourceFile), line, nullptr, category.categoryName())
        .warning("%s", qUtf8Printable(text));
}

void installLogMessagePattern()
{
    qSetMessagePattern(QStringLiteral("%{if-category}<%{file}:%{line}> %{endif}%{message}"));
}

} // namespace platform
