#include "app/refusaltext.h"

#include "inspector/valuetext.h"
#include "platform/value.h"

namespace {

// A description cut shorter than this is not looked for: it could match any text.
constexpr qsizetype minimumDescribedLength = 16;

} // namespace

namespace PZRefusalText {

// Only values of the platform's own kinds are described by their debug form; text, numbers
// and lists read as they are.
QString reason(const QString &reason, const QVariant &value)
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

} // namespace PZRefusalText
