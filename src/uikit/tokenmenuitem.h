#pragma once

#include <QString>

// One entry of a token's menu, as the token field's delegate describes it: a choice that
// hands its value back to the delegate, a disabled header, or a separator.
struct PZTokenMenuItem
{
    enum Kind { Choice, Header, Separator };

    Kind kind = Choice;
    QString title;
    QString value;
    bool checked = false;

    bool operator==(const PZTokenMenuItem &) const = default;
};
