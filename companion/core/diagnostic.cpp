/*
 * Shortens values sent by a peer for log lines and refusals, giving only sizes for containers and
 * data.
 */
#include "companion/core/diagnostic.h"

#include "platform/value.h"

namespace companion {

QString describePeerValue(const QVariant &value)
{
    constexpr qsizetype maxCharacters = 60;
    switch (value.typeId()) {
    case QMetaType::QVariantList:
        return QStringLiteral("a list of %1 values").arg(value.toList().size());
    case QMetaType::QVariantMap:
        return QStringLiteral("a dictionary of %1 entries").arg(value.toMap().size());
    case QMetaType::QByteArray:
        return QStringLiteral("%1 bytes of data").arg(value.toByteArray().size());
    case QMetaType::QString: {
        const QString string = value.toString();
        // Cut before it is described, so a huge string costs no more than a short one: 61
        // characters give the first 60 and an ellipsis.
        return platform::describe(string.left(maxCharacters))
            + (string.size() > maxCharacters ? QStringLiteral("…") : QString());
    }
    default:
        return platform::describe(value).left(maxCharacters);
    }
}

} // namespace companion
