// The attach dialogue: the commands by which the task brings the companion library into the
// target, one at a time, each sent from the completion of the one before.
#include "attach/attachtask.h"

#include "attach/debuggerstrings.h"
#include "platform/assertion.h"
#include "platform/timer.h"

namespace {

QString resultReference(qint64 resultNumber)
{
    return QStringLiteral("$%1").arg(resultNumber);
}

} // namespace

// The first reply also shows texts of the target's own (its executable's path, its threads'
// names), so it decides nothing: whether lldb holds the process is asked of lldb, in an
// expression that only an attached debugger can answer with the target's process identifier.
void PZAttachTask::handleFirstReply(const QString &)
{
    sendCommandWithIntegerReturnType(QStringLiteral("p (int)getpid()\n"),
        [this](qint64, qint64 processIdentifier, bool success) {
            if (!success || !isTargetProcess(processIdentifier)) {
                recordError(tr("Could not attach to application"));
                sendExitCommandsWithCompletion(nullptr);
                return;
            }
            sendGarbageCollectionCommandWithCompletion(
                [this](bool collecting) { continueAfterGarbageCollectionTest(collecting); });
        });
}

void PZAttachTask::continueAfterGarbageCollectionTest(bool collecting)
{
    if (collecting) {
        recordError(tr("Cannot attach to application, which use garbage collection"));
        sendExitCommandsWithCompletion(nullptr);
        return;
    }
    sendClassCheckCommandWithCompletion([this](bool exists) { continueAfterClassCheck(exists); });
}

void PZAttachTask::continueAfterClassCheck(bool exists)
{
    if (exists) {
        setSuccessful(true);
        sendExitCommandsWithCompletion(nullptr);
        return;
    }
    sendLoadBundleCommandWithCompletion([this](bool loaded) {
        if (!loaded) {
            sendExitCommandsWithCompletion(nullptr);
            return;
        }
        sendClassCheckCommandWithCompletion([this](bool existsNow) {
            setSuccessful(existsNow);
            sendExitCommandsWithCompletion(nullptr);
        });
    });
}

void PZAttachTask::sendGarbageCollectionCommandWithCompletion(FlagCompletion completion)
{
    PZParameterAssert(completion);
    // Qt applications have no garbage collector: the test keeps its place and answers no.
    completion(false);
}

void PZAttachTask::sendClassCheckCommandWithCompletion(FlagCompletion completion)
{
    sendGetClassCommand(remoteMarkerName, [completion](qint64, bool exists) {
        if (completion)
            completion(exists);
    });
}

void PZAttachTask::sendLoadBundleCommandWithCompletion(FlagCompletion completion)
{
    // The path as the file system holds it: a folder whose name is not UTF-8 keeps its bytes,
    // percent-encoded in the URL.
    const QByteArray libraryPath
        = QByteArray::fromPercentEncoding(m_frameworkURL.path(QUrl::FullyEncoded).toLatin1()) + '/'
        + QByteArray(libraryFileName.data(), libraryFileName.size());
    // The path is copied into the target once, escaped, and named by its result afterwards.
    const QString command = QStringLiteral("p (void *)strdup(%1)\n")
                                .arg(QString::fromLatin1(PZDebuggerStrings::cStringLiteral(
                                    QByteArrayView(libraryPath))));
    sendCommandWithPointerReturnType(
        command, [this, completion](qint64 pathResult, qint64 path, bool success) {
            if (!success || path == 0) {
                recordError(tr("Could not load server framework.\n"));
                completion(false);
                return;
            }
            // The error slot receives errno from access() or dlerror()'s text.
            sendCommandWithPointerReturnType(
                QStringLiteral("p (void *)calloc(1, sizeof(void *))\n"),
                [this, completion, pathResult](qint64 slotResult, qint64 slot, bool slotRead) {
                    if (!slotRead || slot == 0) {
                        completion(false);
                        return;
                    }
                    checkLibrary(pathResult, slotResult, completion);
                });
        });
}

void PZAttachTask::checkLibrary(qint64 pathResult, qint64 slotResult, FlagCompletion completion)
{
    const QString path = resultReference(pathResult);
    const QString slot = resultReference(slotResult);
    const QString reachable
        = QStringLiteral("p (signed char)((int)access((const char *)%1, 4) == 0 "
                         "|| (*(int *)%2 = *(int *)__errno_location(), 0))\n")
              .arg(path, slot);
    sendCommandWithBooleanReturnType(
        reachable, [this, completion, path, slot](qint64, bool isReachable, bool success) {
            if (!success) {
                completion(false);
                return;
            }
            if (!isReachable) {
                sendCommandWithStringReturnType(
                    QStringLiteral("p (const char *)strerror(*(int *)%1)\n").arg(slot),
                    [this, completion](qint64, const QString &text, bool read) {
                        if (read)
                            recordError(tr("Could not load server framework:\n%1").arg(text));
                        completion(false);
                    });
                return;
            }
            openLibrary(path, slot, completion);
        });
}

void PZAttachTask::openLibrary(const QString &path, const QString &slot, FlagCompletion completion)
{
    const QString load
        = QStringLiteral("p (signed char)((void *)dlopen((const char *)%1, 258) != 0 "
                         "|| (*(const char **)%2 = (const char *)dlerror(), 0))\n")
              .arg(path, slot);
    sendCommandWithBooleanReturnType(
        load, [this, completion, slot](qint64, bool loaded, bool success) {
            if (!success) {
                completion(false);
                return;
            }
            if (loaded) {
                completion(true);
                return;
            }
            sendCommandWithStringReturnType(QStringLiteral("p *(const char **)%1\n").arg(slot),
                [this, completion](qint64, const QString &text, bool read) {
                    if (read)
                        recordError(tr("Could not attach to processs:\n%1").arg(text));
                    completion(false);
                });
        });
}

void PZAttachTask::sendDetachCommandWithCompletion(DoneCompletion completion)
{
    performAfterExitDelay([this, completion] {
        sendCommand(QStringLiteral("process detach\n"), [completion](const QString &) {
            if (completion)
                completion();
        });
    });
}

void PZAttachTask::sendQuitCommandWithCompletion(DoneCompletion completion)
{
    performAfterExitDelay([this, completion] {
        sendCommand(QStringLiteral("quit\n"), [completion](const QString &) {
            if (completion)
                completion();
        });
        // End of input: lldb ends even when it asks to confirm the quit.
        closeDebuggerInput();
    });
}

void PZAttachTask::sendExitCommandsWithCompletion(DoneCompletion completion)
{
    sendDetachCommandWithCompletion(
        [this, completion] { sendQuitCommandWithCompletion(completion); });
}

void PZAttachTask::performAfterExitDelay(std::function<void()> block)
{
    std::weak_ptr<Run> scheduled = m_run;
    platform::Timer::singleShot(
        exitDelay,
        [this, scheduled, block = std::move(block)] {
            const std::shared_ptr<Run> run = scheduled.lock();
            // A cancelled or ended run, or a newer one, is not this step's business.
            if (!isCurrentHeldRun(run))
                return;
            block();
        },
        this);
}
