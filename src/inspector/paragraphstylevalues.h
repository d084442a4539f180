#pragma once

#include "platform/valuetypes.h"

#include <QLatin1StringView>
#include <QList>
#include <QVariant>

// The sixteen numbers of a paragraph style that editors show, in the order they are read and
// written: each with the name editors use for it, the key the style's archive keeps it under,
// the kind of number it is and the platform's initial value, which a style that lacks the key
// has.
namespace paragraphstylevalues {

enum class Kind { Unsigned, Double, Float, Signed };

struct Value
{
    const char *name;
    QLatin1StringView archiveKey;
    Kind kind;
    double initial;
};

const QList<Value> &all();
// The fifteen that the paragraph popover applies (all but the alignment).
QList<Value> paragraphValues();

// The value in the style as a number of its kind (the initial value when the style lacks it).
QVariant read(const platform::ParagraphStyle &style, const Value &value);
// Sets the value in the style, converted to its kind.
void write(platform::ParagraphStyle *style, const Value &value, const QVariant &number);

} // namespace paragraphstylevalues
