/*
 * Converts between picker parts, flags and mask bits, and computes the frames that go with them.
 * Both frame functions split a rectangle into two independent axes, each seen as leading margin,
 * length and trailing margin, and put the results together again. The example frame is looked up
 * in fixed tables, while a real resize is calculated from the old and new extents. Everything is
 * stateless, and y counts from the bottom unless a caller says flipped.
 */
#include "editors/autoresizingmask.h"

namespace PZAutoresizing {

namespace {

struct Axis
{
    double origin;
    double length;
};

// One axis of the example: a fixed or flexible leading margin, length and trailing margin.
Axis exampleAxis(bool leading, bool sizable, bool trailing, const Axis (&table)[7])
{
    // The trailing flag does not matter here: with the other two fixed, the rest of the extent
    // falls to the trailing margin, 55 - 6 - 6 = 43 across.
    if (!leading && !sizable)
        return table[0];
    if (!leading)
        return trailing ? table[2] : table[1];
    if (!sizable)
        return trailing ? table[4] : table[3];
    return trailing ? table[6] : table[5];
}

// Rows: (fixed, fixed, any), (fixed, flexible, fixed), (fixed, flexible, flexible),
// (flexible, fixed, fixed), (flexible, fixed, flexible), (flexible, flexible, fixed),
// (flexible, flexible, flexible).
constexpr Axis horizontalExample[7]
    = { { 6, 6 }, { 6, 43 }, { 6, 34 }, { 43, 6 }, { 24, 6 }, { 15, 34 }, { 15, 25 } };
constexpr Axis verticalExample[7]
    = { { 5, 6 }, { 5, 23 }, { 5, 19 }, { 22, 6 }, { 12, 6 }, { 8, 20 }, { 8, 16 } };

Axis resizedAxis(
    bool leading, bool sizable, bool trailing, const Axis &axis, double oldExtent, double newExtent)
{
    const double delta = newExtent - oldExtent;
    const double lengths[3] = { axis.origin, axis.length, oldExtent - axis.origin - axis.length };
    const bool flexible[3] = { leading, sizable, trailing };
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (flexible[i]) {
            total += lengths[i];
            ++count;
        }
    }
    // Nothing can take up the change, so origin and length stay and the division by count below is
    // never reached with zero.
    if (count == 0)
        return axis;
    double shares[3] = { 0, 0, 0 };
    // With origin 10, length 20 and extent 50 growing to 80, a flexible origin and length share 30
    // as 10 and 20, giving origin 20 and length 40; the trailing margin stays 20. A total that is
    // not positive cannot serve as a divisor, so the shares are then equal.
    for (int i = 0; i < 3; ++i) {
        if (flexible[i])
            shares[i] = total > 0 ? delta * lengths[i] / total : delta / count;
    }
    return { axis.origin + shares[0], axis.length + shares[1] };
}

} // namespace

quint64 bitForPart(Part part, bool flipped)
{
    switch (part) {
    case Part::MarginLeft:
        return MinXMargin;
    case Part::MarginRight:
        return MaxXMargin;
    case Part::MarginBottom:
        return flipped ? MaxYMargin : MinYMargin;
    case Part::MarginTop:
        return flipped ? MinYMargin : MaxYMargin;
    case Part::Width:
        return WidthSizable;
    case Part::Height:
        return HeightSizable;
    }
    return 0;
}

quint64 maskForFlags(const Flags &flags)
{
    quint64 mask = 0;
    // Must keep the order of AllParts, since the loop pairs the two arrays by index.
    const bool set[] = { flags.marginLeft, flags.marginRight, flags.marginBottom, flags.marginTop,
        flags.width, flags.height };
    for (int i = 0; i < 6; ++i) {
        if (set[i])
            mask |= bitForPart(AllParts[i], false);
    }
    return mask;
}

platform::Rect exampleSubviewFrame(const Flags &flags)
{
    const Axis x = exampleAxis(flags.marginLeft, flags.width, flags.marginRight, horizontalExample);
    const Axis y = exampleAxis(flags.marginBottom, flags.height, flags.marginTop, verticalExample);
    return { { x.origin, y.origin }, { x.length, y.length } };
}

platform::Rect autoresizedFrame(quint64 mask, const platform::Rect &frame,
    const platform::Size &oldSize, const platform::Size &newSize)
{
    const Axis x = resizedAxis(mask & MinXMargin, mask & WidthSizable, mask & MaxXMargin,
        { frame.origin.x, frame.size.width }, oldSize.width, newSize.width);
    const Axis y = resizedAxis(mask & MinYMargin, mask & HeightSizable, mask & MaxYMargin,
        { frame.origin.y, frame.size.height }, oldSize.height, newSize.height);
    return { { x.origin, y.origin }, { x.length, y.length } };
}

} // namespace PZAutoresizing
