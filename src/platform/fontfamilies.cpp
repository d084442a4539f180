/*
 * Looks family names up in Qt's font database and asks QFontInfo which family a font of that name
 * resolves to.
 */
#include "platform/fontfamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace platform {

bool isInstalledFamily(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QString drawingFamily(const QString &family)
{
    // Returned before QFontInfo could put a substitute in place of a missing family.
    if (!isInstalledFamily(family))
        return family;
    const QString drawn = QFontInfo(QFont(family)).family();
    return drawn.isEmpty() ? family : drawn;
}

} // namespace platform
