#pragma once

#include <QByteArray>
#include <QString>

// Small files of framework folders made and read by the install tests, and the install helper
// they run.
namespace frameworkfiles {

// A copy of the install helper built for the tests, in a folder of this process's own, and the
// folder beside it that it installs from and into (its "source" and "system" folders): two runs
// of the tests at once never share them. Made at the first call; the folders of earlier runs
// whose process has ended are removed then.
struct HelperCopy
{
    QString helper;
    QString root;
};
const HelperCopy &helperCopy();

// Writes the whole content; answers whether it all went.
bool writeFile(const QString &path, const QByteArray &content);
// The file's content; empty when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace frameworkfiles
