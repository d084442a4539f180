#pragma once

#include <QString>

// The system's one diagnostic output: the text and a newline, as UTF-8, on standard error.
void PZLogToStandardError(const QString &text);

// Writes "<file:line> text" with the caller's source file name (without its folders).
#define PZLog(text) PZLogToStandardError(PZLogLine(__FILE__, __LINE__, (text)))

QString PZLogLine(const char *file, int line, const QString &text);
