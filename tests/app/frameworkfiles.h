#pragma once

#include <QByteArray>
#include <QString>

// Small files of framework folders made and read by the install tests.
namespace frameworkfiles {

// Writes the whole content; answers whether it all went.
bool writeFile(const QString &path, const QByteArray &content);
// The file's content; empty when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace frameworkfiles
