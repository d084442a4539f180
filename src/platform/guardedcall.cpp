#include "platform/guardedcall.h"

#include "platform/assertion.h"

#include <QScopeGuard>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <exception>
#include <utility>

namespace platform {

namespace {

std::atomic_bool caughtFailure = false;
const bool nestedGuardsChecked = qEnvironmentVariableIsSet("OCELLAN_CHECK_NESTED_GUARDS");
// The guarded call under way on this thread, innermost, and the level of the event loop it
// runs in: a call made from an event loop run within it (a menu's, a drag's) is an entry of
// its own.
thread_local const char *guardedWhere = nullptr;
thread_local int guardedLoopLevel = 0;

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

bool runCaught(const char *where, const std::function<void()> &work)
{
    // "where: reason", or "where (file:line): reason" for a failed assertion.
    const auto report = [where](const QString &reason, const QString &location = {}) {
        caughtFailure = true;
        const QString place = location.isEmpty()
            ? QLatin1String(where)
            : QStringLiteral("%1 (%2)").arg(QLatin1String(where), location);
        reportCaughtFailure(QStringLiteral("%1: %2").arg(place, reason));
    };
    const char *outer = std::exchange(guardedWhere, where);
    // The level is read only where nesting is checked: deliveries run this for every observer.
    const int outerLoopLevel
        = std::exchange(guardedLoopLevel, nestedGuardsChecked ? loopLevel() : 0);
    const auto restore = qScopeGuard([outer, outerLoopLevel] {
        guardedWhere = outer;
        guardedLoopLevel = outerLoopLevel;
    });
    try {
        work();
        return true;
    } catch (const InternalInconsistency &failure) {
        report(failure.reason(), failure.location());
    } catch (const std::exception &failure) {
        report(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        report(QStringLiteral("unknown exception"));
    }
    return false;
}

} // namespace

bool hasCaughtFailure()
{
    return caughtFailure;
}

void clearCaughtFailure()
{
    caughtFailure = false;
}

bool guardedCall(const char *where, const std::function<void()> &work)
{
    if (guardedWhere && nestedGuardsChecked && guardedLoopLevel == loopLevel())
        qFatal("Guarded twice: %s within %s (guard the entry from the event loop only, or use "
               "isolatedCall where the nesting is meant)",
            where, guardedWhere);
    return runCaught(where, work);
}

bool isolatedCall(const char *where, const std::function<void()> &work)
{
    return runCaught(where, work);
}

} // namespace platform
