#pragma once

#include <QByteArray>
#include <QString>

// The two text forms that cross the debugger's pipe: our strings written into a command as
// C string literals, and the C strings the debugger prints back.
namespace PZDebuggerStrings {

// A C string literal, quotes included, holding the text's UTF-8 bytes. Every byte other than
// a letter, a digit or one of "/._-+,= " is written as a three-digit octal escape, so that no
// text can end the literal, start a new command or reach the debugger's own substitutions
// (backquotes, "$" results).
QByteArray cStringLiteral(const QString &text);
// The same for bytes as they are, such as a file name that is not UTF-8.
QByteArray cStringLiteral(QByteArrayView bytes);

// The text of a C string as the debugger prints it: "…" with backslash escapes (\n, \t, \",
// \\, \xHH, \uHHHH, \UHHHHHHHH, octal). Bytes that are not UTF-8 become replacement
// characters. Text without surrounding quotes is returned unchanged.
QString unquotedCString(const QString &printed);

} // namespace PZDebuggerStrings
