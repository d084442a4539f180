#include "platform/fontfamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace platform {

QString drawingFamily(const QString &family)
{
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return family;
    const QString drawn = QFontInfo(QFont(family)).family();
    return drawn.isEmpty() ? family : drawn;
}

} // namespace platform
