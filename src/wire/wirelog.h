#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QVariant>

// The wire's diagnostics ("ocellan.wire"), and the trace of its traffic ("ocellan.wire.trace"):
// one debug line per frame sent or received, off unless asked for, for instance with
// QT_LOGGING_RULES="ocellan.wire.trace.debug=true".
Q_DECLARE_LOGGING_CATEGORY(wireLog)
Q_DECLARE_LOGGING_CATEGORY(wireTraceLog)

namespace wire {

// Traces one frame: the direction ("sent", "received"), the message's command or result, and
// the size of its payload in bytes. Nothing else of the message is written, since values may hold
// secrets.
void traceFrame(const char *direction, const QVariant &message, qsizetype bytes);

} // namespace wire
