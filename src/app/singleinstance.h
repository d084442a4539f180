#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// One Ocellan per session: the application owns its desktop-file id as a name on the session
// bus and exports org.freedesktop.Application at the matching object path. A second launch
// finds the name taken, asks the first to Activate, and leaves. Without a session bus the
// application runs on its own and says so once in the log.
class PZSingleInstance : public QObject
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

    // What Activate does (show the main window when none is visible).
    void setActivationHandler(std::function<void()> handler) { m_activate = std::move(handler); }
    // What ActivateAction does for the named action; unknown actions are logged and ignored.
    void setActionHandler(const QString &name, std::function<void(const QVariantList &)> handler);

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(
        const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

private:
    QString m_desktopFileId;
    std::function<void()> m_activate;
    QHash<QString, std::function<void(const QVariantList &)>> m_actions;
    bool m_registered = false;
};
