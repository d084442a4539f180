#pragma once

#include "platform/error.h"
#include "wire/refusal.h"

#include <QString>
#include <QVariantMap>

#include <optional>

class PZInterfaceComponent;
class PZInterfaceServer;

// Why the target did not make an edit, as its companion said: the kind and the short detail
// of a bad value, from which the shell writes the sentence; and the companion's own sentence,
// which stands alone where the kind is one this end does not know, or none was sent.
struct PZEditRefusal
{
    std::optional<wire::RefusalKind> kind;
    QString detail;
    QString text;
};

// Told of every event of one connected application, always on the main thread; the shell's
// main window controller implements it and decides what to keep. The interface server does not
// own its delegate.
//
// Each call comes from inside the interface server: a delegate that drops the server (on its
// disconnect, as a rule) releases it with deleteLater(), never at once.
class PZInterfaceServerDelegate
{
public:
    virtual ~PZInterfaceServerDelegate() = default;

    // After a channel error. When the channel was open it has been closed first, and
    // interfaceServerDidDisconnect() has already been called.
    virtual void interfaceServerDidEncounterError(
        PZInterfaceServer *server, const platform::Error &error)
        = 0;
    // Once, when the connection has ended for any reason; the interface model is gone by then.
    virtual void interfaceServerDidDisconnect(PZInterfaceServer *server) = 0;
    // The target's information has arrived; the delegate decides with isVersionValid() and
    // isBundleIdentifierValid() whether to keep the connection, and may disconnect it.
    virtual void interfaceServerDidGetInfo(PZInterfaceServer *server) = 0;
    // After every component tree has been applied.
    virtual void interfaceServerDidRefreshInterface(PZInterfaceServer *server) = 0;
    // The user picked the component in the target: its node is now the only selected one and
    // selection mode is off.
    virtual void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *server, PZInterfaceComponent *component)
        = 0;
    // After an edit has been sent to the target; the change holds the old and the new value,
    // the null object standing for no value. The serial numbers the edit, so that a refusal
    // names the edit it refuses.
    virtual void interfaceServerDidChangeValueForKey(PZInterfaceServer *server, const QString &key,
        const QVariantMap &change, PZInterfaceComponent *component, quint64 serial)
        = 0;
    // The target refused the edit of that serial, reported before: the change is the one
    // reported then, the target's value has not changed (its properties are asked for again),
    // and the refusal says why. The shell drops the undo step it recorded for the edit. A
    // delegate that does not record undo steps may leave it out.
    virtual void interfaceServerDidRefuseValueForKey(PZInterfaceServer *, const QString &,
        const QVariantMap &, PZInterfaceComponent *, quint64, const PZEditRefusal &)
    { }
};
