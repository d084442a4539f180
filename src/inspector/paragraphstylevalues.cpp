/*
 * Holds the table that ties editor names to archive keys, number kinds and initial values, and
 * moves single numbers in and out of a style's properties by a row of it. read() and write() both
 * pass through numberOfKind(), so a number has the type of its row whether it came from the style,
 * the initial value or an editor.
 */
#include "inspector/paragraphstylevalues.h"

#include "platform/attributedstrings.h"
#include "platform/value.h"

namespace paragraphstylevalues {

namespace {

QVariant numberOfKind(Kind kind, const QVariant &number)
{
    // The kind fixes the type inside the variant as well as the number: a Float row narrows a
    // double to float precision.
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
    namespace strings = platform::attributedstrings;
    const auto value = [](const char *name, const strings::ParagraphValue &number, Kind kind) {
        return Value { name, number.key, kind, number.initial };
    };
    // Built once, on the first call, so the returned reference stays good for later callers. The
    // alignment has to stay the first row, because paragraphValues() drops the row at index 0.
    static const QList<Value> table = {
        value("alignment", strings::AlignmentValue, Kind::Unsigned),
        value("firstLineHeadIndent", strings::FirstLineHeadIndentValue, Kind::Double),
        value("headIndent", strings::HeadIndentValue, Kind::Double),
        value("tailIndent", strings::TailIndentValue, Kind::Double),
        value("defaultTabInterval", strings::DefaultTabIntervalValue, Kind::Double),
        value("lineHeightMultiple", strings::LineHeightMultipleValue, Kind::Double),
        value("maximumLineHeight", strings::MaximumLineHeightValue, Kind::Double),
        value("minimumLineHeight", strings::MinimumLineHeightValue, Kind::Double),
        value("lineSpacing", strings::LineSpacingValue, Kind::Double),
        value("paragraphSpacing", strings::ParagraphSpacingValue, Kind::Double),
        value("paragraphSpacingBefore", strings::ParagraphSpacingBeforeValue, Kind::Double),
        value("lineBreakMode", strings::LineBreakModeValue, Kind::Unsigned),
        value("hyphenationFactor", strings::HyphenationFactorValue, Kind::Float),
        value("tighteningFactorForTruncation", strings::TighteningFactorValue, Kind::Float),
        value("headerLevel", strings::HeaderLevelValue, Kind::Signed),
        value("baseWritingDirection", strings::WritingDirectionValue, Kind::Signed),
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
    // An entry that is there but is no number counts as missing and gives the initial value.
    if (found == style.properties.cend() || !platform::isNumber(*found))
        return numberOfKind(value.kind, value.initial);
    return numberOfKind(value.kind, *found);
}

void write(platform::ParagraphStyle *style, const Value &value, const QVariant &number)
{
    // Replaces an entry already under the key. Nil is not filtered here;
    // PZParagraphStyleProxy::setValues() skips it before calling.
    style->properties.insert(QString(value.archiveKey), numberOfKind(value.kind, number));
}

} // namespace paragraphstylevalues
