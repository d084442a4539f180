#pragma once

#include "uikit/token.h"
#include "uikit/tokenmenuitem.h"

#include <QList>

class PZTokenField;

// What a token field asks about its tokens, and what it tells about edits. Not owned by the
// field; a delegate that goes away first clears itself from its fields.
class PZTokenFieldDelegate
{
public:
    // A rounded token is one object (one position); a plain-text token shows as typed text,
    // one position per character.
    enum class TokenStyle { PlainText = 1, Rounded = 2 };

    virtual ~PZTokenFieldDelegate() = default;

    virtual TokenStyle styleForToken(PZTokenField *, const PZToken &)
    {
        return TokenStyle::Rounded;
    }
    virtual QString displayStringForToken(PZTokenField *, const PZToken &token)
    {
        return token.value();
    }
    virtual bool hasMenuForToken(PZTokenField *, const PZToken &) { return false; }
    virtual QList<PZTokenMenuItem> menuForToken(PZTokenField *, const PZToken &) { return {}; }
    // A choice of a token's menu; the token is the field's selection meanwhile.
    virtual void tokenMenuItemChosen(PZTokenField *, const PZTokenMenuItem &) { }
    // After every change the user makes to the field's content (typing, deleting, cutting,
    // pasting, dropping), before the field repaints.
    virtual void tokenFieldTextDidChange(PZTokenField *) { }
};
