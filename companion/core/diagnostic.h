#pragma once

#include <QString>
#include <QVariant>

// The companion's diagnostics: "<file:line> text" on standard error. It runs inside someone
// else's application, so it never throws and never stops the host.
namespace companion {

void logDiagnostic(const char *file, int line, const QString &text);

// A short form of a value a peer sent, for diagnostics: containers by their size, other
// values cut to a few dozen characters. Its cost never grows with what the peer sent.
QString describePeerValue(const QVariant &value);

} // namespace companion

#define CompanionLog(text) ::companion::logDiagnostic(__FILE__, __LINE__, (text))
