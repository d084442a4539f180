#include "companion/core/base/diagnostic.h"
#include "companion/core/link/companionclient.h"
#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/log.h"

#include "companion/core/base/companionlog.h"
#include "ocellan_version.h"

#include <QApplication>
#include <QMetaObject>

#include <atomic>

// The marker the attach step looks up in a target to tell whether the companion is loaded;
// it holds the companion's version.
extern "C" __attribute__((visibility("default"), used)) const char PZOcellanRemote[]
    = OCELLAN_SHORT_VERSION;

namespace {

std::atomic_bool started { false };

// Runs on the application's GUI thread, from its event loop.
void startOnGuiThread()
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application) {
        PZDebugLog(
            companionLog, QStringLiteral("Not a Qt Widgets application; the companion stays idle"));
        return;
    }
    // What the companion's guarded entries catch goes to the companion's log, as its other
    // diagnostics do.
    platform::setCaughtFailureHandler([](const QString &reason) {
        PZLog(companionLog, QStringLiteral("Caught a failure: %1").arg(reason));
    });
    auto *client = new companion::CompanionClient(application);
    client->setObjectName(QStringLiteral("ocellan_companion"));
    client->start();
}

// Only queues: the loader may call this on any thread, in the middle of anything.
void queueStart()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || started.exchange(true))
        return;
    platform::dispatchToMain(application, &startOnGuiThread);
}

// Linked at build time, the library is loaded before the application object exists and
// starts from its constructor; loaded later with dlopen, it finds the object already there.
__attribute__((constructor)) void loaded()
{
    // The application's message handler and the windows it may show messages in are its own:
    // the companion's diagnostics go to standard error alone.
    platform::writeLogToStandardError();
    if (QCoreApplication::instance())
        queueStart();
    else
        qAddPreRoutine(queueStart);
}

} // namespace
