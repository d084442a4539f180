/*
 * Recognises an icon by its pixels: it is drawn at 16 by 16 and compared with each SVG in the
 * image folder drawn the same way, and the first equal one gives the name.
 */
#include "layout/layoutimages.h"

#include "inspector/imagenamed.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

QImage rendered(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

} // namespace

void PZRegisterLayoutImages()
{
    // A static initialiser runs once, so repeated calls do not initialise the resource again.
    static const bool registered = [] {
        Q_INIT_RESOURCE(layoutimages);
        return true;
    }();
    Q_UNUSED(registered);
}

QString PZLayoutImageName(const QIcon &icon)
{
    if (icon.isNull())
        return {};
    PZRegisterLayoutImages();
    const QImage image = rendered(icon);
    const QStringList files = QDir(PZApplicationImageFolder).entryList({ QStringLiteral("*.svg") });
    for (const QString &file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        if (rendered(imageNamed(name)) == image)
            return name;
    }
    return {};
}
