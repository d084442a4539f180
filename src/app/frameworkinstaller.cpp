#include "app/frameworkinstaller.h"

#include "app/applog.h"
#include "app/companioncopy.h"
#include "platform/connectentry.h"
#include "platform/dispatch.h"
#include "platform/helperprograms.h"
#include "platform/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// What pkexec or the helper wrote, kept small: it is shown in a message.
constexpr qint64 maxReasonLength = 2000;

QString overridden(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? fallback : value;
}

// The first of the candidates that exists, else the first.
QString firstExisting(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return candidates.value(0);
}

QString applicationFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

PZFrameworkInstaller::Result failure(const QString &reason)
{
    return { PZFrameworkInstaller::Result::Failed, reason };
}

} // namespace

PZFrameworkInstaller::PZFrameworkInstaller(QObject *parent)
    : QObject(parent)
{ }

PZFrameworkInstaller::~PZFrameworkInstaller()
{
    // The helper finishes its copy on its own; only this object's interest in it ends.
    if (m_process) {
        m_process->disconnect(this);
        m_process->setParent(nullptr);
        QObject::connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
    }
}

QString PZFrameworkInstaller::frameworkSourcePath()
{
    const QString folder = applicationFolder();
    return overridden("OCELLAN_COMPANION_SOURCE",
        firstExisting(
            { QDir::cleanPath(folder + QStringLiteral("/../lib/ocellan/") + frameworkName),
                folder + QStringLiteral("/companion/") + frameworkName }));
}

QString PZFrameworkInstaller::systemFrameworksPath()
{
    return overridden("OCELLAN_SYSTEM_FRAMEWORKS", QStringLiteral(OCELLAN_SYSTEM_FRAMEWORKS_DIR));
}

QString PZFrameworkInstaller::userFrameworksPath()
{
    return overridden("OCELLAN_USER_FRAMEWORKS",
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/ocellan/Frameworks"));
}

QString PZFrameworkInstaller::defaultDestinationPath()
{
    return systemFrameworksPath() + QLatin1Char('/') + frameworkName;
}

QString PZFrameworkInstaller::helperPath()
{
    return overridden("OCELLAN_INSTALL_HELPER", platform::helperProgramPath(helperName));
}

QString PZFrameworkInstaller::pkexecPath()
{
    return overridden("OCELLAN_PKEXEC", QStringLiteral("/usr/bin/pkexec"));
}

QString PZFrameworkInstaller::frameworkVersion(const QString &frameworkPath)
{
    QFile file(frameworkPath + QLatin1Char('/') + versionFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine(256)).trimmed();
}

bool PZFrameworkInstaller::isWritableFolder(const QString &path)
{
    QString folder = QDir::cleanPath(
        QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    while (!QFileInfo(folder).exists()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return false;
        folder = parent;
    }
    return QFileInfo(folder).isDir()
        && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

void PZFrameworkInstaller::installFramework(const QString &destination, Completion completion)
{
    const auto later = [this, completion](const Result &result) {
        platform::dispatchToMain(this, [completion, result] { completion(result); });
    };
    if (m_process) {
        later(failure(tr("An installation is already running.")));
        return;
    }
    const QString target = QDir::cleanPath(destination);
    if (!QDir::isAbsolutePath(target) || QFileInfo(target).fileName().isEmpty()) {
        later(failure(tr("The destination is not a folder path: %1").arg(destination)));
        return;
    }
    const QString folder = QFileInfo(target).path();
    if (!isWritableFolder(folder)) {
        // The helper installs into the system folder and nowhere else.
        if (target != QDir::cleanPath(defaultDestinationPath())) {
            later(failure(
                tr("You cannot write to the folder %1. Choose a folder of your own.").arg(folder)));
            return;
        }
        runHelper(target, std::move(completion));
        return;
    }
    std::string warning;
    const std::string reason
        = PZCompanionCopy::replaceFolder(QFile::encodeName(frameworkSourcePath()).toStdString(),
            QFile::encodeName(target).toStdString(), false, &warning);
    if (!warning.empty())
        PZLog(appLog, QString::fromStdString(warning));
    if (!reason.empty()) {
        later(failure(QString::fromLocal8Bit(reason.c_str())));
        return;
    }
    later({ Result::Installed, {} });
}

void PZFrameworkInstaller::runHelper(const QString &destination, Completion completion)
{
    auto *process = new QProcess(this);
    m_process = process;
    process->setProgram(pkexecPath());
    process->setArguments({ helperPath(), QStringLiteral("--install"), destination });
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    platform::connectEntry("framework install", process, &QProcess::finished, this,
        [this, completion](int exitCode, QProcess::ExitStatus exitStatus) {
            helperFinished(exitCode, exitStatus, completion);
        });
    platform::connectEntry("framework install", process, &QProcess::errorOccurred, this,
        [this, process, completion](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart || m_process != process)
                return;
            m_process = nullptr;
            process->deleteLater();
            const Result result = failure(
                tr("%1 could not be started: %2").arg(pkexecPath(), process->errorString()));
            completion(result);
        });
    process->start();
}

void PZFrameworkInstaller::helperFinished(
    int exitCode, QProcess::ExitStatus exitStatus, const Completion &completion)
{
    QProcess *process = m_process;
    m_process = nullptr;
    if (!process)
        return;
    process->deleteLater();
    const QString output = QString::fromLocal8Bit(process->read(maxReasonLength)).trimmed();
    Result result;
    if (exitStatus == QProcess::CrashExit)
        result = failure(tr("The installer stopped unexpectedly."));
    else if (exitCode == 0)
        result = { Result::Installed, {} };
    else if (exitCode == pkexecDismissed)
        result = { Result::Cancelled, {} };
    else if (exitCode == pkexecNotAuthorized)
        result = failure(output.isEmpty()
                ? tr("Not authorized, or no authentication agent is running.")
                : tr("Not authorized, or no authentication agent is running (%1).").arg(output));
    else
        result = failure(
            output.isEmpty() ? tr("The installer failed with status %1.").arg(exitCode) : output);
    completion(result);
}
