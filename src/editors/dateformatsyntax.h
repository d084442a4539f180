#pragma once

#include "editors/dateformatbehavior.h"
#include "editors/datesymboltype.h"
#include "uikit/token.h"

#include <QRegularExpression>

// The grammar of one date-format behaviour: how a format string splits into tokens and joins
// back, and what kind of date symbol a token is. One shared, immutable instance per behaviour.
class PZDateFormatSyntax
{
public:
    static const PZDateFormatSyntax &forBehavior(PZDateFormatBehavior behavior);

    PZDateFormatBehavior behavior() const { return m_behavior; }
    const QRegularExpression &expression() const { return m_expression; }

    // The tokens that cover the string without gaps or overlaps: each match of the expression
    // is one token, and the text between two matches one literal token.
    PZTokenList tokensForString(const QString &string) const;
    // The tokens' values in order, with nothing between them.
    static QString dateFormatFromTokens(const PZTokenList &tokens);

    PZDateSymbolType symbolTypeForSymbol(const QString &symbol) const;
    // Whether a token of this type offers a menu of variants.
    bool typeHasMenu(PZDateSymbolType type) const;

private:
    explicit PZDateFormatSyntax(PZDateFormatBehavior behavior);

    PZDateSymbolType patternSymbolType(const QString &symbol) const;
    PZDateSymbolType percentSymbolType(const QString &symbol) const;

    PZDateFormatBehavior m_behavior;
    QRegularExpression m_expression;
    QRegularExpression m_wholeSymbol;
};
