#pragma once

#include "platform/ratebudget.h"

#include <QVariant>

// The text peers make the host lay out by their writes. A document at the bound of a text view's
// (64 Ki characters) costs the host's GUI thread tens of milliseconds to take and lay out, so
// peers writing text without pause are held to a steady number of characters a second, after a
// burst of a few documents at that bound: far more than a person edits by hand, who writes a few
// texts a second, none longer than the inspector shows (4,096 characters). One per process, with
// the peers' work (peerwork.h): every link draws on it. What a text costs beyond its characters
// is held by that work's time.
namespace companion {

class TextWrites
{
public:
    // Characters of text the peers may write: this many a second once they have written the first
    // burst of them.
    static constexpr qint64 maxCharactersPerSecond = 64 * 1024;
    static constexpr qint64 maxCharactersAtOnce = 3 * 64 * 1024;
    // What any text write counts for, however short: each is laid out anew.
    static constexpr qint64 leastCost = 64;

    explicit TextWrites(platform::RateBudget::Clock clock = {});

    // The characters a write of this value counts for; 0 for a value that is no text.
    static qint64 cost(const QVariant &value);
    // Whether the value may be written for a peer now, counting it when it may.
    bool admit(const QVariant &value);

private:
    platform::RateBudget m_characters;
};

} // namespace companion
