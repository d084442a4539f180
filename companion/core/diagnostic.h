#pragma once

#include <QString>

// The companion's diagnostics: "<file:line> text" on standard error. It runs inside someone
// else's application, so it never throws and never stops the host.
namespace companion {

void logDiagnostic(const char *file, int line, const QString &text);

} // namespace companion

#define CompanionLog(text) ::companion::logDiagnostic(__FILE__, __LINE__, (text))
