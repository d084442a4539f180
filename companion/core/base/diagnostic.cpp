#include "companion/core/base/diagnostic.h"

#include "platform/value.h"

#include <QTextBoundaryFinder>

namespace companion {

QString shortPeerText(const QString &text, qsizetype maxCharacters)
{
    if (text.size() <= maxCharacters)
        return text;
    // Whether the cut falls between two characters depends only on what comes before it and
    // the one code unit after it.
    const QString window = text.left(maxCharacters + 1);
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, window);
    boundaries.setPosition(maxCharacters);
    qsizetype end = boundaries.isAtBoundary() ? maxCharacters : boundaries.toPreviousBoundary();
    // One character longer than the whole allowance is cut between its code points.
    if (end <= 0) {
        end = maxCharacters;
        if (text.at(end - 1).isHighSurrogate())
            --end;
    }
    return text.left(end);
}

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
        return platform::describe(shortPeerText(string, maxCharacters))
            + (string.size() > maxCharacters ? QStringLiteral("…") : QString());
    }
    default:
        return platform::describe(value).left(maxCharacters);
    }
}

} // namespace companion
