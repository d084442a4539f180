/*
 * Derives an installed and a build-tree path from the application's folder and picks one by which
 * file exists.
 */
#include "platform/helperprograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString helperProgramPath(const QString &name)
{
    if (!QCoreApplication::instance())
        return {};
    const QString folder = QCoreApplication::applicationDirPath();
    const QString inLibexec = QStringLiteral("/libexec/ocellan/") + name;
    const QString installed = QDir::cleanPath(folder + QStringLiteral("/..") + inLibexec);
    const QString built = folder + inLibexec;
    // The built path is taken only when it alone exists; with both or neither, the installed path
    // wins.
    return QFileInfo::exists(installed) || !QFileInfo::exists(built) ? installed : built;
}

} // namespace platform
