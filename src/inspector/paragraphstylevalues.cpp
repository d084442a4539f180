#include "inspector/paragraphstylevalues.h"

#include "platform/value.h"

namespace paragraphstylevalues {

namespace {

QVariant numberOfKind(Kind kind, const QVariant &number)
{
    switch (kind) {
    case Kind::Unsigned:
        return QVariant::fromValue<quint64>(platform::unsignedLongLongValue(number));
    case Kind::Double:
        return platform::doubleValue(number);
    case Kind::Float:
        return QVariant::fromValue(float(platform::doubleValue(number)));
    case Kind::Signed:
        return QVariant::fromValue<qint64>(platform::longLongValue(number));
    }
    return {};
}

} // namespace

const QList<Value> &all()
{
    using namespace Qt::StringLiterals;
    // Natural alignment (4), wrapping at words (0) and the natural writing direction (-1) are
    // the platform's starting values; a new style tightens by 0.05 before truncating.
    static const QList<Value> table = {
        { "alignment", "NSAlignment"_L1, Kind::Unsigned, 4 },
        { "firstLineHeadIndent", "NSFirstLineHeadIndent"_L1, Kind::Double, 0 },
        { "headIndent", "NSHeadIndent"_L1, Kind::Double, 0 },
        { "tailIndent", "NSTailIndent"_L1, Kind::Double, 0 },
        { "defaultTabInterval", "NSDefaultTabInterval"_L1, Kind::Double, 0 },
        { "lineHeightMultiple", "NSLineHeightMultiple"_L1, Kind::Double, 0 },
        { "maximumLineHeight", "NSMaxLineHeight"_L1, Kind::Double, 0 },
        { "minimumLineHeight", "NSMinLineHeight"_L1, Kind::Double, 0 },
        { "lineSpacing", "NSLineSpacing"_L1, Kind::Double, 0 },
        { "paragraphSpacing", "NSParagraphSpacing"_L1, Kind::Double, 0 },
        { "paragraphSpacingBefore", "NSParagraphSpacingBefore"_L1, Kind::Double, 0 },
        { "lineBreakMode", "NSLineBreakMode"_L1, Kind::Unsigned, 0 },
        { "hyphenationFactor", "NSHyphenationFactor"_L1, Kind::Float, 0 },
        { "tighteningFactorForTruncation", "NSTighteningFactorForTruncation"_L1, Kind::Float,
            0.05 },
        { "headerLevel", "NSHeaderLevel"_L1, Kind::Signed, 0 },
        { "baseWritingDirection", "NSWritingDirection"_L1, Kind::Signed, -1 },
    };
    return table;
}

QList<Value> paragraphValues()
{
    return all().mid(1);
}

QVariant read(const platform::ParagraphStyle &style, const Value &value)
{
    const QString key(value.archiveKey);
    const auto found = style.properties.constFind(key);
    if (found == style.properties.cend() || !platform::isNumber(*found))
        return numberOfKind(value.kind, value.initial);
    return numberOfKind(value.kind, *found);
}

void write(platform::ParagraphStyle *style, const Value &value, const QVariant &number)
{
    style->properties.insert(QString(value.archiveKey), numberOfKind(value.kind, number));
}

} // namespace paragraphstylevalues
