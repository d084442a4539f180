/*
 * Prices a write by the length of its text and draws that price from a budget of characters,
 * letting values without text through.
 */
#include "companion/core/admission/textwrites.h"

#include "companion/core/base/peerlimits.h"
#include "platform/valuetypes.h"

#include <algorithm>

namespace companion {

TextWrites::TextWrites(platform::RateBudget::Clock clock)
    : m_characters(maxCharactersPerSecond, maxCharactersAtOnce, std::move(clock))
{ }

// A string of 10 characters counts 64, one of 100,000 counts 65,536.
qint64 TextWrites::cost(const QVariant &value)
{
    qsizetype characters = 0;
    if (value.typeId() == QMetaType::QString)
        characters = static_cast<const QString *>(value.constData())->size();
    else if (value.typeId() == qMetaTypeId<platform::AttributedString>())
        characters
            = static_cast<const platform::AttributedString *>(value.constData())->string.size();
    else
        return 0;
    // A longer text is refused by its length before the host does anything with it.
    return std::clamp(qint64(characters), leastCost, qint64(limits::maxDocumentLength));
}

bool TextWrites::admit(const QVariant &value)
{
    // Zero means no text, as the clamp lifts even an empty string to 64; such a write leaves the
    // budget untouched.
    const qint64 characters = cost(value);
    return characters == 0 || m_characters.take(characters);
}

} // namespace companion
