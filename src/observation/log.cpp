/*
 * Formats diagnostic lines and writes them to standard error.
 */
#include "observation/log.h"

#include <cstdio>

void PZLogToStandardError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

QString PZLogLine(const char *file, int line, const QString &text)
{
    QString name = QString::fromUtf8(file);
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole name.
    name = name.mid(name.lastIndexOf(u'/') + 1);
    return QStringLiteral("<%1:%2> %3").arg(name).arg(line).arg(text);
}
