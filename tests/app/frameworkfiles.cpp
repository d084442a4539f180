/*
 * Reads and writes small files and prepares a private copy of the install helper for this process.
 * The copy lives in a folder named by the process id, which lets a later run tell from /proc
 * whether its owner has ended and remove it.
 */
#include "frameworkfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace frameworkfiles {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// An empty file and an unreadable one give the same answer.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// Removes the folder of a run that has ended; its folders may have been left unwritable.
void removeEndedRun(const QString &folder)
{
    // Entries can be removed only from a folder its owner may write to, so that right is given
    // back on the way down. Links are skipped because the change would reach their targets.
    QDirIterator folders(
        folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString path = folders.next();
        if (!folders.fileInfo().isSymLink())
            QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    }
    QDir(folder).removeRecursively();
}

} // namespace

const HelperCopy &helperCopy()
{
    static const HelperCopy copy = [] {
        const QDir runs(QStringLiteral(OCELLAN_TEST_HELPER_RUNS));
        runs.mkpath(QStringLiteral("."));
        for (const QString &run : runs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!QFileInfo::exists(QStringLiteral("/proc/") + run))
                removeEndedRun(runs.filePath(run));
        }
        const QString folder = runs.filePath(QString::number(QCoreApplication::applicationPid()));
        // Process ids are reused, so an ended run may have left a folder of this very name.
        removeEndedRun(folder);
        runs.mkpath(folder);
        // Resolved after mkpath, because a path that does not exist has no canonical form.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        const QString helper = canonical + QStringLiteral("/ocellan-install-companion");
        if (!QFile::copy(QStringLiteral(OCELLAN_TEST_HELPER), helper))
            qWarning("cannot copy the install helper into %s", qPrintable(canonical));
        return HelperCopy { helper, canonical + QStringLiteral("/helper-root") };
    }();
    return copy;
}

} // namespace frameworkfiles
