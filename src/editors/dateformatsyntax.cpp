#include "editors/dateformatsyntax.h"

#include "platform/assertion.h"

namespace {

// Every alternative but the last is a run of one pattern letter. The month letter of the
// leap-month marker is "l" (lowercase L); ICU ignores it when formatting.
constexpr QLatin1StringView patternExpression(
    "G+|y+|Y+|u+|U+|Q+|q+|M+|L+|l+|w+|W+|d+|D+|F+|g+|E+|e+|c+|a+|h+|H+|K+|k+|j+|m+|s+|S+|A+|"
    "z+|Z+|v+|V+|'[^']*'?");

// "%f" and "%F" both format milliseconds, so both are conversions.
constexpr QLatin1StringView percentExpression(
    "%a|%A|%b|%B|%c|%[0-9]*d|%f|%F|%[0-9]*H|%[0-9]*I|%[0-9]*j|%[0-9]*m|%[0-9]*M|%p|%[0-9]*S|"
    "%[0-9]*U|%w|%[0-9]*W|%x|%X|%[0-9]*y|%Y|%z|%Z|%%|'[^']*'?");

QRegularExpression compiled(const QString &pattern)
{
    QRegularExpression expression(pattern);
    PZAssert(expression.isValid(),
        QStringLiteral("Incorrect expresssion: %1").arg(expression.errorString()));
    return expression;
}

} // namespace

const PZDateFormatSyntax &PZDateFormatSyntax::forBehavior(PZDateFormatBehavior behavior)
{
    static const PZDateFormatSyntax pattern(PZDateFormatBehavior::Pattern);
    static const PZDateFormatSyntax percent(PZDateFormatBehavior::Percent);
    return behavior == PZDateFormatBehavior::Pattern ? pattern : percent;
}

PZDateFormatSyntax::PZDateFormatSyntax(PZDateFormatBehavior behavior)
    : m_behavior(behavior)
    , m_expression(compiled(
          behavior == PZDateFormatBehavior::Pattern ? patternExpression : percentExpression))
    , m_wholeSymbol(compiled(QRegularExpression::anchoredPattern(m_expression.pattern())))
{ }

// One global match walks the string once: matching again from each position would check the
// whole subject on every call, which makes a long format from a target take quadratic time.
PZTokenList PZDateFormatSyntax::tokensForString(const QString &string) const
{
    PZTokenList tokens;
    tokens.reserve(10);
    qsizetype position = 0;
    QRegularExpressionMatchIterator matches = m_expression.globalMatch(string);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() > position)
            tokens.append(PZToken(string.mid(position, match.capturedStart() - position)));
        tokens.append(PZToken(match.captured()));
        position = match.capturedEnd();
    }
    if (position < string.size())
        tokens.append(PZToken(string.mid(position)));
    return tokens;
}

QString PZDateFormatSyntax::dateFormatFromTokens(const PZTokenList &tokens)
{
    QString format;
    format.reserve(40);
    for (const PZToken &token : tokens)
        format += token.value();
    return format;
}

PZDateSymbolType PZDateFormatSyntax::symbolTypeForSymbol(const QString &symbol) const
{
    return m_behavior == PZDateFormatBehavior::Pattern ? patternSymbolType(symbol)
                                                       : percentSymbolType(symbol);
}

bool PZDateFormatSyntax::typeHasMenu(PZDateSymbolType type) const
{
    switch (type) {
    case PZDateSymbolType::Literal:
    case PZDateSymbolType::Period:
        return false;
    case PZDateSymbolType::Era:
    case PZDateSymbolType::Quarter:
        return m_behavior == PZDateFormatBehavior::Pattern;
    default:
        return true;
    }
}

// A letter run is classified by its first character.
PZDateSymbolType PZDateFormatSyntax::patternSymbolType(const QString &symbol) const
{
    if (symbol.isEmpty())
        return PZDateSymbolType::Literal;
    switch (symbol.front().unicode()) {
    case 'G':
        return PZDateSymbolType::Era;
    case 'y':
    case 'Y':
    case 'u':
    case 'U':
        return PZDateSymbolType::Year;
    case 'Q':
    case 'q':
        return PZDateSymbolType::Quarter;
    case 'M':
    case 'L':
    case 'l':
        return PZDateSymbolType::Month;
    case 'w':
    case 'W':
        return PZDateSymbolType::Week;
    case 'd':
    case 'F':
    case 'g':
        return PZDateSymbolType::Day;
    case 'D':
        return PZDateSymbolType::DayOfYear;
    case 'E':
    case 'e':
    case 'c':
        return PZDateSymbolType::Weekday;
    case 'a':
        return PZDateSymbolType::Period;
    case 'h':
    case 'H':
    case 'K':
    case 'k':
    case 'j':
        return PZDateSymbolType::Hour;
    case 'm':
        return PZDateSymbolType::Minute;
    case 's':
    case 'S':
    case 'A':
        return PZDateSymbolType::Second;
    case 'z':
    case 'Z':
    case 'v':
    case 'V':
        return PZDateSymbolType::TimeZone;
    default:
        return PZDateSymbolType::Literal;
    }
}

// A conversion is classified by its letter. Only a whole conversion counts: a literal run that
// happens to begin with "%" (such as "%e, ") is literal text whatever its last character.
PZDateSymbolType PZDateFormatSyntax::percentSymbolType(const QString &symbol) const
{
    if (!symbol.startsWith(QLatin1Char('%')) || !m_wholeSymbol.match(symbol).hasMatch())
        return PZDateSymbolType::Literal;
    switch (symbol.back().unicode()) {
    case 'y':
    case 'Y':
        return PZDateSymbolType::Year;
    case 'b':
    case 'B':
    case 'm':
        return PZDateSymbolType::Month;
    case 'U':
    case 'W':
        return PZDateSymbolType::Week;
    case 'd':
        return PZDateSymbolType::Day;
    case 'j':
        return PZDateSymbolType::DayOfYear;
    case 'a':
    case 'A':
    case 'w':
        return PZDateSymbolType::Weekday;
    case 'p':
        return PZDateSymbolType::Period;
    case 'H':
    case 'I':
        return PZDateSymbolType::Hour;
    case 'M':
        return PZDateSymbolType::Minute;
    case 'f':
    case 'F':
    case 'S':
        return PZDateSymbolType::Second;
    case 'z':
    case 'Z':
        return PZDateSymbolType::TimeZone;
    case 'c':
    case 'x':
    case 'X':
        return PZDateSymbolType::DateAndTime;
    default:
        return PZDateSymbolType::Literal;
    }
}
