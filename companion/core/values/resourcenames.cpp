/*
 * Gathers names from the compiled-in resource tree and, for images, from the icons that live
 * widgets and their actions hold at the time of the call. Nothing is kept between calls except the
 * suffix sets, so a later call sees icons set since.
 */
#include "companion/core/values/resourcenames.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace companion::resources {

namespace {

QStringList resourceFiles(const QSet<QString> &suffixes)
{
    QStringList names;
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Qt's own resources are not the application's.
        if (path.startsWith(u":/qt-project.org") || path.startsWith(u":/qpdf"))
            continue;
        // The suffix sets are lower case, so "Logo.PNG" is matched as "png".
        if (suffixes.contains(QFileInfo(path).suffix().toLower()))
            names.append(path);
    }
    return names;
}

QStringList themeIconNames()
{
    QSet<QString> names;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            names.insert(button->icon().name());
        for (QAction *action : widget->actions())
            names.insert(action->icon().name());
    }
    // A null icon reports an empty name, which would otherwise be listed as an image.
    names.remove(QString());
    return QStringList(names.begin(), names.end());
}

QStringList sortedUnique(QStringList names)
{
    // A QSet iterates in no defined order; sorting makes the answer the same from call to call.
    names.sort();
    names.removeDuplicates();
    return names;
}

} // namespace

QStringList imageNames()
{
    static const QSet<QString> suffixes { "png", "svg", "svgz", "jpg", "jpeg", "gif", "bmp", "ico",
        "xpm", "webp" };
    return sortedUnique(resourceFiles(suffixes) + themeIconNames());
}

QStringList soundNames()
{
    static const QSet<QString> suffixes { "wav", "ogg", "oga", "mp3", "flac", "aiff", "aif" };
    return sortedUnique(resourceFiles(suffixes));
}

} // namespace companion::resources
