#pragma once

#include "platform/assertion.h"

#include <exception>

// Entries from Qt's event loop into our code (event handlers, filters, slots) run through
// guardedCall: a programming error is reported through the destructor-safe handler and the
// event loop carries on, so no exception ever unwinds through Qt.
namespace platform {

template <typename Function> void guardedCall(Function &&function) noexcept
{
    try {
        function();
    } catch (const InternalInconsistency &error) {
        reportDestructorFailure(error.reason());
    } catch (const std::exception &error) {
        reportDestructorFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        reportDestructorFailure(QStringLiteral("Unknown exception"));
    }
}

} // namespace platform
