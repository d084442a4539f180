/*
 * Takes the service type from the environment if the whole text matches a pattern built once, else
 * the default.
 */
#include "wire/names.h"

#include <QRegularExpression>

namespace wire {

QString serviceTypeInUse()
{
    const QString type = qEnvironmentVariable(serviceTypeVariable.latin1());
    static const QRegularExpression valid(
        QRegularExpression::anchoredPattern(QStringLiteral("_[A-Za-z0-9-]{1,15}\\._tcp")));
    return valid.match(type).hasMatch() ? type : QString(serviceType);
}

} // namespace wire
