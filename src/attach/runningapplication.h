#pragma once

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <optional>

// One running application as the chooser lists it and the attach task attaches to it: a
// process of this user, named and identified from its desktop entry when it has one.
// A plain value; listing reads /proc (or another root, for tests) once per call.
class PZRunningApplication
{
public:
    qint64 processIdentifier() const { return m_processIdentifier; }
    void setProcessIdentifier(qint64 pid) { m_processIdentifier = pid; }
    // The desktop entry's name, else the process's name (platform::processName): its
    // executable's, or for an interpreter its script's.
    QString localizedName() const { return m_localizedName; }
    void setLocalizedName(const QString &name) { m_localizedName = name; }
    // The desktop-file id when the process has one, else the executable's name.
    QString bundleIdentifier() const { return m_bundleIdentifier; }
    void setBundleIdentifier(const QString &identifier) { m_bundleIdentifier = identifier; }
    QString executablePath() const { return m_executablePath; }
    void setExecutablePath(const QString &path) { m_executablePath = path; }
    // The desktop entry's icon (a theme name or a file), empty when there is none.
    QString iconName() const { return m_iconName; }
    void setIconName(const QString &name) { m_iconName = name; }
    QIcon icon() const;

    // "name (pid)", with the identifier when the name is empty.
    QString displayName() const;

    // The applications of this user with a window on this session's display, other than this
    // process and the debugger, sorted by display name: the owners of X11 windows when the
    // application runs on X11, else the processes that use this session's display. procRoot,
    // the desktop-entry folders and the window owners can be replaced for tests.
    static QList<PZRunningApplication> runningApplications();
    static QList<PZRunningApplication> runningApplications(const QString &procRoot,
        const QStringList &applicationFolders, qint64 ownProcessIdentifier, uint ownUserIdentifier,
        const QString &display, const std::optional<QSet<qint64>> &windowOwners = std::nullopt);
    // This application's own identifier, by the same rule as the listed ones.
    static QString currentApplicationIdentifier();

private:
    qint64 m_processIdentifier = 0;
    QString m_localizedName;
    QString m_bundleIdentifier;
    QString m_executablePath;
    QString m_iconName;
};

Q_DECLARE_METATYPE(PZRunningApplication)
