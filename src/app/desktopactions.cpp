#include "app/desktopactions.h"

#include "app/appdelegate.h"
#include "app/applog.h"
#include "app/singleinstance.h"
#include "platform/log.h"

#include <QDBusVariant>
#include <QPointer>

namespace {

// The action's one string parameter; D-Bus may hand it over still wrapped in its variant.
QString stringParameter(const QVariantList &parameter)
{
    QVariant value = parameter.value(0);
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

void PZRegisterDesktopActions(PZSingleInstance &instance, PZAppDelegate &delegate)
{
    QPointer<PZAppDelegate> target(&delegate);
    instance.setActionHandler(QStringLiteral("inject"), [target](const QVariantList &) {
        if (target)
            target->inject();
    });
    instance.setActionHandler(QStringLiteral("inject-and-select"), [target](const QVariantList &) {
        if (target)
            target->injectAndSelect();
    });
    instance.setActionHandler(QStringLiteral("connect"), [target](const QVariantList &parameter) {
        const QString identifier = stringParameter(parameter);
        if (!target || identifier.isEmpty())
            return;
        target->showMainWindow();
        if (!target->connectToApplication(identifier, false))
            PZLog(appLog,
                QStringLiteral("No connected application is called \"%1\"")
                    .arg(identifier.left(100)));
    });
}
