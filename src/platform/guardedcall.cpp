#include "platform/guardedcall.h"

#include "platform/assertion.h"

#include <atomic>
#include <exception>

namespace platform {

namespace {
std::atomic_bool caughtFailure = false;
}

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
    const auto report = [where](const QString &reason) {
        caughtFailure = true;
        reportCaughtFailure(QStringLiteral("%1: %2").arg(QLatin1String(where), reason));
    };
    try {
        work();
        return true;
    } catch (const InternalInconsistency &failure) {
        report(failure.reason());
    } catch (const std::exception &failure) {
        report(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        report(QStringLiteral("unknown exception"));
    }
    return false;
}

} // namespace platform
