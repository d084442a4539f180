#include "wire/wirelog.h"

#include "wire/names.h"

#include <QVariantMap>

Q_LOGGING_CATEGORY(wireLog, "ocellan.wire", QtInfoMsg)
Q_LOGGING_CATEGORY(wireTraceLog, "ocellan.wire.trace", QtInfoMsg)

namespace wire {

namespace {

// A peer's command name is bounded so that a hostile one cannot flood the trace.
constexpr qsizetype MaxTracedNameLength = 64;

QString nameOf(const QVariant &message)
{
    if (message.metaType().id() != QMetaType::QVariantMap)
        return QStringLiteral("(not a dictionary)");
    const QVariantMap map = message.toMap();
    for (const QLatin1StringView key : { key::command, key::result }) {
        const QVariant name = map.value(key);
        if (name.metaType().id() == QMetaType::QString) {
            const QString text = name.toString();
            return QStringLiteral("%1 \"%2\"")
                .arg(key,
                    text.left(MaxTracedNameLength)
                        + (text.size() > MaxTracedNameLength ? QStringLiteral("…") : QString()));
        }
    }
    return QStringLiteral("(no command or result)");
}

} // namespace

void traceFrame(const char *direction, const QVariant &message, qsizetype bytes)
{
    if (!wireTraceLog().isDebugEnabled())
        return;
    qCDebug(wireTraceLog, "%s %s: %lld bytes", direction, qUtf8Printable(nameOf(message)),
        static_cast<long long>(bytes));
}

} // namespace wire
