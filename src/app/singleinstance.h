#pragma once

#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// One Ocellan per session: the application owns its desktop-file id as a name on the session
// bus and exports org.freedesktop.Application at the matching object path. A second launch
// finds the name taken, asks the first to Activate, and leaves. Without a session bus the
// application runs on its own and says so once in the log. Any program on the session bus can
// call it: an action it does not know, or a parameter it refuses, is answered with an error.
class PZSingleInstance : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    enum Claim { Claimed, AlreadyRunning, NoSessionBus };

    // The id is reverse-DNS, such as "org.ocellan.Ocellan".
    explicit PZSingleInstance(const QString &desktopFileId, QObject *parent = nullptr);
    ~PZSingleInstance() override;

    // "/org/ocellan/Ocellan" for "org.ocellan.Ocellan".
    static QString objectPath(const QString &desktopFileId);

    // Takes the name; when another instance holds it, activates that one.
    Claim claim();

    // The caller's platform data (its activation token among them) go with each request.
    using ActivationHandler = std::function<void(const QVariantMap &platformData)>;
    // Returns why the action is refused (the error the caller gets), or nothing when done.
    using ActionHandler
        = std::function<QString(const QVariantList &parameter, const QVariantMap &platformData)>;

    // What Activate does (show the main window when none is visible).
    void setActivationHandler(ActivationHandler handler) { m_activate = std::move(handler); }
    // What ActivateAction does for the named action.
    void setActionHandler(const QString &name, ActionHandler handler);

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(
        const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

private:
    QString m_desktopFileId;
    // Answers the call being handled with an error, and logs why.
    void refuse(const QString &actionName, const QString &reason);

    ActivationHandler m_activate;
    QHash<QString, ActionHandler> m_actions;
    bool m_registered = false;
};
