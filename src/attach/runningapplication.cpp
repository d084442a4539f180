/*
 * Lists the processes a user can pick from by walking the numbered folders of a proc root,
 * dropping a process at the first test it fails, and sorting what remains by display name. The
 * overload without arguments gathers the live surroundings (folders, own pid and user, display,
 * window owners) and passes them to the other, which does the work. Desktop entries are indexed
 * once beforehand, by program file name, so that naming a process takes one look-up. Processes may
 * end during the walk, so a read that fails yields empty bytes, not an error.
 */
#include "attach/runningapplication.h"

#include "attach/windowowners.h"
#include "platform/processname.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>

namespace {

// What a desktop entry tells about the program it starts.
struct DesktopEntry
{
    QString identifier;
    QString name;
    QString icon;
};

QByteArray readProcFile(const QString &procRoot, qint64 pid, const char *name)
{
    QFile file(QStringLiteral("%1/%2/%3").arg(procRoot).arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The '=' belongs to the prefix so that a longer variable name cannot match: for DISPLAY,
// "DISPLAY=:0" gives ":0" and "DISPLAY_X=1" is passed over. A variable set to nothing and a
// missing one both come back empty.
QByteArray environmentValue(const QByteArray &environment, const QByteArray &key)
{
    const QByteArray prefix = key + '=';
    for (const QByteArray &entry : environment.split('\0')) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    }
    return {};
}

// The line holds several ids, the real one first: "Uid:", then 1000 and 1001 parted by tabs, gives
// 1000. Without such a line, as when the status could not be read, the result is the largest uint,
// which the comparison with an ordinary user's id rejects.
uint realUserIdentifier(const QByteArray &status)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith("Uid:"))
            return line.mid(4).simplified().split(' ').value(0).toUInt();
    }
    return uint(-1);
}

// A process that talks to a display server has the client library of one mapped.
bool mapsDisplayClient(const QByteArray &maps)
{
    return maps.contains("/libxcb.so") || maps.contains("/libwayland-client.so");
}

QString programOfExec(const QString &exec)
{
    // Arguments and field codes go with the cut at the first space, then quotes and folders:
    // "/usr/bin/foo --new %U" becomes "foo".
    QString program = exec.trimmed().section(QLatin1Char(' '), 0, 0);
    return QFileInfo(program.remove(QLatin1Char('"'))).fileName();
}

// Desktop entries by the file name of the program they start, first folder first.
QHash<QString, DesktopEntry> desktopEntries(const QStringList &folders)
{
    QHash<QString, DesktopEntry> entries;
    for (const QString &folder : folders) {
        const QFileInfoList files
            = QDir(folder).entryInfoList({ QStringLiteral("*.desktop") }, QDir::Files);
        for (const QFileInfo &file : files) {
            QSettings settings(file.filePath(), QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("Desktop Entry"));
            // A hidden entry is skipped before it can claim its program, so a visible one found
            // later for the same program still counts.
            if (settings.value(QStringLiteral("NoDisplay")).toString() == QLatin1String("true"))
                continue;
            const QString program
                = programOfExec(settings.value(QStringLiteral("Exec")).toString());
            // The first entry for a program wins, which makes the order of the folders their
            // precedence.
            if (program.isEmpty() || entries.contains(program))
                continue;
            // completeBaseName() cuts only the last suffix, so "org.kde.kate.desktop" keeps its
            // whole id "org.kde.kate"; baseName() would leave "org".
            entries.insert(program,
                { file.completeBaseName(), settings.value(QStringLiteral("Name")).toString(),
                    settings.value(QStringLiteral("Icon")).toString() });
        }
    }
    return entries;
}

// The prefix test also takes in names such as "lldb-server", while gdb has to match exactly.
bool isDebugger(const QString &executableName)
{
    return executableName.startsWith(QLatin1String("lldb"))
        || executableName == QLatin1String("gdb");
}

} // namespace

QIcon PZRunningApplication::icon() const
{
    if (m_iconName.isEmpty())
        return {};
    // An absolute path is loaded as a file, and anything else is looked up in the icon theme. The
    // result may be null, so callers that need a picture bring their own fallback.
    if (QFileInfo(m_iconName).isAbsolute())
        return QIcon(m_iconName);
    return QIcon::fromTheme(m_iconName);
}

QString PZRunningApplication::displayName() const
{
    const QString name = m_localizedName.isEmpty() ? m_bundleIdentifier : m_localizedName;
    return QStringLiteral("%1 (%2)").arg(name).arg(m_processIdentifier);
}

QList<PZRunningApplication> PZRunningApplication::runningApplications()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // The Wayland display takes precedence when both variables are set, as they are in a session
    // that also runs an X server for older programs.
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    return runningApplications(QStringLiteral("/proc"), folders, QCoreApplication::applicationPid(),
        uint(getuid()), QString::fromLocal8Bit(display), PZWindowOwnerProcessIdentifiers());
}

QString PZRunningApplication::currentApplicationIdentifier()
{
    // An unset variable gives an empty path and so an empty base name, which leads on to the
    // executable's file name.
    const QString launchedEntry
        = QFileInfo(qEnvironmentVariable("GIO_LAUNCHED_DESKTOP_FILE")).completeBaseName();
    if (!launchedEntry.isEmpty())
        return launchedEntry;
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QList<PZRunningApplication> PZRunningApplication::runningApplications(const QString &procRoot,
    const QStringList &applicationFolders, qint64 ownProcessIdentifier, uint ownUserIdentifier,
    const QString &display, const std::optional<QSet<qint64>> &windowOwners)
{
    const QHash<QString, DesktopEntry> entries = desktopEntries(applicationFolders);
    QList<PZRunningApplication> applications;
    const QStringList pids = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pidText : pids) {
        bool isNumber = false;
        // Folders of the proc root that are not processes, such as "sys", fail the conversion and
        // are skipped.
        const qint64 pid = pidText.toLongLong(&isNumber);
        if (!isNumber || pid == ownProcessIdentifier)
            continue;
        if (realUserIdentifier(readProcFile(procRoot, pid, "status")) != ownUserIdentifier)
            continue;
        // Read ahead of the branch because both the display test and the launched entry further
        // down need it.
        const QByteArray environment = readProcFile(procRoot, pid, "environ");
        // A set that is present decides alone, even when it is empty: then nothing is listed, and
        // the test by mapped libraries is not tried.
        if (windowOwners) {
            if (!windowOwners->contains(pid))
                continue;
        } else {
            if (!mapsDisplayClient(readProcFile(procRoot, pid, "maps")))
                continue;
            // The form of the display's name picks the variable to compare: "wayland-0" is held
            // against WAYLAND_DISPLAY, ":0" against DISPLAY.
            const QByteArray processDisplay = environmentValue(environment,
                display.startsWith(QLatin1String("wayland")) ? "WAYLAND_DISPLAY" : "DISPLAY");
            // When this session's display is unknown there is nothing to compare with, and having
            // a display library mapped is enough.
            if (!display.isEmpty() && QString::fromLocal8Bit(processDisplay) != display)
                continue;
        }
        const QString executable
            = QFileInfo(QStringLiteral("%1/%2/exe").arg(procRoot, pidText)).symLinkTarget();
        // The exe link can be unreadable; the short name in comm then stands in, without its line
        // end, and the executable path stays empty.
        const QString executableName = executable.isEmpty()
            ? QString::fromLocal8Bit(readProcFile(procRoot, pid, "comm").trimmed())
            : QFileInfo(executable).fileName();
        if (executableName.isEmpty() || isDebugger(executableName))
            continue;

        PZRunningApplication application;
        application.setProcessIdentifier(pid);
        application.setExecutablePath(executable);
        application.setBundleIdentifier(executableName);
        // A first name, which stays unless a desktop entry with a name of its own replaces it
        // below.
        application.setLocalizedName(
            platform::processName(executable.isEmpty() ? executableName : executable,
                platform::commandLineArguments(readProcFile(procRoot, pid, "cmdline"))));
        const QString launchedEntry = QFileInfo(
            QString::fromLocal8Bit(environmentValue(environment, "GIO_LAUNCHED_DESKTOP_FILE")))
                                          .completeBaseName();
        // The identifier is set in rising precedence: the executable's name, then the entry that
        // starts this program, then the entry named in the process's environment. The last changes
        // only the identifier; name and icon still come from the entry matched by program.
        const auto entry = entries.constFind(executableName);
        if (entry != entries.cend()) {
            application.setBundleIdentifier(entry->identifier);
            if (!entry->name.isEmpty())
                application.setLocalizedName(entry->name);
            application.setIconName(entry->icon);
        }
        if (!launchedEntry.isEmpty())
            application.setBundleIdentifier(launchedEntry);
        applications.append(application);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Runs of digits compare as numbers, so of two instances "Kate (900)" comes before "Kate
    // (4711)".
    collator.setNumericMode(true);
    std::sort(applications.begin(), applications.end(),
        [&](const PZRunningApplication &a, const PZRunningApplication &b) {
            return collator.compare(a.displayName(), b.displayName()) < 0;
        });
    return applications;
}
