#include "app/desktopactions.h"

#include "app/appdelegate.h"
#include "app/applog.h"
#include "app/mainwindowcontroller.h"
#include "app/singleinstance.h"
#include "connection/interfaceserver.h"
#include "platform/log.h"
#include "platform/peertext.h"
#include "platform/value.h"

#include <QDBusVariant>
#include <QPointer>

#include <algorithm>

namespace {

// Application identifiers are reverse-DNS names; anything longer is no one's.
constexpr qsizetype maxIdentifierLength = 255;
// The most identifiers of connected applications a refusal of "connect" tells.
constexpr qsizetype maxToldIdentifiers = 10;

// D-Bus may hand a parameter over still wrapped in its variant.
QVariant unwrapped(const QVariant &value)
{
    return value.userType() == qMetaTypeId<QDBusVariant>() ? value.value<QDBusVariant>().variant()
                                                           : value;
}

// Why the identifier given to "connect" cannot be one; empty when it can.
QString identifierRefusal(const QVariantList &parameter)
{
    if (parameter.size() != 1)
        return QStringLiteral("\"connect\" takes one application identifier");
    const QVariant value = unwrapped(parameter.constFirst());
    if (value.typeId() != QMetaType::QString)
        return QStringLiteral("The application identifier is not a string");
    const QString identifier = value.toString();
    if (identifier.isEmpty() || identifier.size() > maxIdentifierLength)
        return QStringLiteral("The application identifier is empty or longer than %1 characters")
            .arg(maxIdentifierLength);
    if (std::any_of(identifier.cbegin(), identifier.cend(),
            [](QChar character) { return character.category() == QChar::Other_Control; }))
        return QStringLiteral("The application identifier holds control characters");
    return {};
}

// The identifiers of the connected applications: one that several share is told once for each,
// with the name the target list gives it.
QStringList connectedIdentifiers(const PZMainWindowController &controller)
{
    const QList<PZInterfaceServer *> servers = controller.readyServers();
    QHash<QString, int> shared;
    for (const PZInterfaceServer *server : servers)
        ++shared[server->bundleIdentifier()];
    QStringList identifiers;
    for (const PZInterfaceServer *server : servers) {
        const QString identifier = server->bundleIdentifier();
        if (identifier.isEmpty())
            continue;
        if (identifiers.size() == maxToldIdentifiers) {
            identifiers.append(QStringLiteral("\u2026"));
            break;
        }
        const QString shown = platform::shownLine(identifier, maxIdentifierLength);
        identifiers.append(shared.value(identifier) > 1
                ? QStringLiteral("%1 (%2)").arg(
                    shown, platform::shownLine(controller.targetTitle(server), maxIdentifierLength))
                : shown);
    }
    identifiers.removeDuplicates();
    return identifiers;
}

// A "connect" that several targets answer names them as the target list does.
QString ambiguityRefusal(
    const PZMainWindowController &controller, const QList<PZInterfaceServer *> &answering)
{
    QStringList titles;
    for (const PZInterfaceServer *server : answering) {
        if (titles.size() == maxToldIdentifiers) {
            titles.append(QStringLiteral("\u2026"));
            break;
        }
        titles.append(platform::shownLine(controller.targetTitle(server), maxIdentifierLength));
    }
    PZLog(appLog,
        QStringLiteral("%1 connected applications have the identifier given to \"connect\"")
            .arg(answering.size()));
    return QStringLiteral("%1 connected applications have this identifier: %2; choose one in "
                          "Ocellan's target list")
        .arg(answering.size())
        .arg(titles.join(QStringLiteral(", ")));
}

// The caller's activation token: it lets the window that the request brings to the front take
// the focus where the window system asks for proof that the user wanted it.
QString activationToken(const QVariantMap &platformData)
{
    const QVariant token = unwrapped(platformData.value(QStringLiteral("activation-token")));
    return token.typeId() == QMetaType::QString ? token.toString().left(maxIdentifierLength * 4)
                                                : QString();
}

// Runs one request of another program with its token, which is dropped afterwards whether or
// not a window came to the front.
template <typename Request>
void withActivationToken(PZAppDelegate &delegate, const QVariantMap &platformData, Request request)
{
    delegate.setActivationToken(activationToken(platformData));
    request();
    delegate.setActivationToken(QString());
}

} // namespace

void PZRegisterDesktopActions(PZSingleInstance &instance, PZAppDelegate &delegate)
{
    QPointer<PZAppDelegate> target(&delegate);
    instance.setActivationHandler([target](const QVariantMap &platformData) {
        if (target)
            withActivationToken(
                *target, platformData, [&] { target->applicationShouldHandleReopen(); });
    });
    const auto frontmost = [target](bool selectionMode) {
        return [target, selectionMode](
                   const QVariantList &parameter, const QVariantMap &platformData) -> QString {
            if (!parameter.isEmpty())
                return QStringLiteral("The action takes no parameter");
            if (target)
                withActivationToken(*target, platformData,
                    [&] { selectionMode ? target->injectAndSelect() : target->inject(); });
            return {};
        };
    };
    instance.setActionHandler(QStringLiteral("inject"), frontmost(false));
    instance.setActionHandler(QStringLiteral("inject-and-select"), frontmost(true));
    instance.setActionHandler(QStringLiteral("connect"),
        [target](const QVariantList &parameter, const QVariantMap &platformData) -> QString {
            const QString refusal = identifierRefusal(parameter);
            if (!refusal.isEmpty() || !target)
                return refusal;
            const QString identifier = unwrapped(parameter.constFirst()).toString();
            // Two targets of one identifier (two scripts of one name, say): the caller is told
            // which, rather than given one of them.
            if (const PZMainWindowController *controller = target->mainWindowController()) {
                const QList<PZInterfaceServer *> answering
                    = controller->applicationsAnswering(identifier);
                if (answering.size() > 1)
                    return ambiguityRefusal(*controller, answering);
            }
            // Nothing shows for an application that is not connected.
            bool connected = false;
            withActivationToken(*target, platformData, [&] {
                connected = target->connectToApplication(identifier, false);
                if (connected)
                    target->showMainWindow();
            });
            if (connected)
                return {};
            PZLog(appLog,
                QStringLiteral("No connected application is called %1")
                    .arg(platform::describe(identifier, 100)));
            // The caller learns the identifiers it could give instead.
            const QStringList identifiers = target->mainWindowController()
                ? connectedIdentifiers(*target->mainWindowController())
                : QStringList();
            if (identifiers.isEmpty())
                return QStringLiteral("No connected application has this identifier");
            return QStringLiteral("No connected application has this identifier; connected: %1")
                .arg(identifiers.join(QStringLiteral(", ")));
        });
}
