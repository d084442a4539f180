#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

#include <functional>

// Where the companion framework comes from and where it goes, and the copy itself. The source
// is installed beside the application (<prefix>/lib/ocellan/OcellanRemote.framework, or the
// build tree's companion folder); the default destination is the system folder
// (/usr/local/lib/ocellan/Frameworks), the user's own folder ($XDG_DATA_HOME/ocellan/Frameworks)
// is where the save command starts. The environment variables OCELLAN_COMPANION_SOURCE,
// OCELLAN_SYSTEM_FRAMEWORKS, OCELLAN_USER_FRAMEWORKS, OCELLAN_INSTALL_HELPER and OCELLAN_PKEXEC
// replace each of them, for tests. An installed framework's version is its Version file.
//
// A destination whose folder the user can write (decided on the nearest folder that exists)
// is replaced in this process; the default destination in a folder the user cannot write is
// replaced by the install helper run through pkexec, whose one process is waited for without
// blocking, so the window stays live meanwhile. Any other destination the user cannot write is
// refused at once: the helper takes no other. The application delegate owns one.
class PZFrameworkInstaller : public QObject
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView frameworkName { "OcellanRemote.framework" };
    static constexpr QLatin1StringView versionFileName { "Version" };
    // The helper's name, in <prefix>/libexec/ocellan/.
    static constexpr QLatin1StringView helperName { "ocellan-install-companion" };
    // What pkexec answers when the user dismissed its prompt, and when it refused (not
    // authorised, or no authentication agent).
    static constexpr int pkexecDismissed = 126;
    static constexpr int pkexecNotAuthorized = 127;

    struct Result
    {
        enum Status { Installed, Cancelled, Failed };
        Status status = Failed;
        // Why it failed, in words from the copy, pkexec or the helper; empty otherwise.
        QString reason;
    };
    using Completion = std::function<void(const Result &result)>;

    explicit PZFrameworkInstaller(QObject *parent = nullptr);
    ~PZFrameworkInstaller() override;

    static QString frameworkSourcePath();
    static QString systemFrameworksPath();
    static QString userFrameworksPath();
    // The framework in the system folder.
    static QString defaultDestinationPath();
    static QString helperPath();
    static QString pkexecPath();
    // The Version file's first line; empty when there is none.
    static QString frameworkVersion(const QString &frameworkPath);
    // Whether this user can create or replace entries of the folder, decided on the nearest
    // folder of the path that exists.
    static bool isWritableFolder(const QString &path);

    // Whether the helper's process runs.
    bool isInstalling() const { return m_process != nullptr; }

    // Replaces whatever is at the destination by a copy of the source; the completion runs
    // once, on a later pass of the event loop. A call while the helper runs fails at once.
    void installFramework(const QString &destination, Completion completion);

private:
    void runHelper(const QString &destination, Completion completion);
    void helperFinished(
        int exitCode, QProcess::ExitStatus exitStatus, const Completion &completion);

    QPointer<QProcess> m_process;
};

Q_DECLARE_METATYPE(PZFrameworkInstaller::Result)
