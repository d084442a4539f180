#include "app/refusaltext.h"

#include "inspector/valuetext.h"
#include "platform/value.h"

namespace {

// A description cut shorter than this is not looked for: it could match any text.
constexpr qsizetype minimumDescribedLength = 16;

// Only values of the platform's own kinds are described by their debug form; text, numbers
// and lists read as they are.
QString withValueShown(const QString &reason, const QVariant &value)
{
    if (!value.isValid() || value.metaType().id() < QMetaType::User || platform::isMarker(value))
        return reason;
    const QString described = platform::describe(value);
    for (qsizetype length = described.size();
         length >= qMin(described.size(), minimumDescribedLength); --length) {
        const qsizetype at = reason.indexOf(QStringView(described).left(length));
        if (at >= 0)
            return QString(reason).replace(at, length, PZValueText::text(value));
    }
    return reason;
}

} // namespace

namespace PZRefusalText {

QString reason(
    const QString &reason, const QVariant &value, const QString &key, const QString &shownName)
{
    return withValueShown(reason, value)
        .replace(
            QStringLiteral("\"%1\"").arg(key), QStringLiteral("\u201c%1\u201d").arg(shownName));
}

} // namespace PZRefusalText
