#pragma once

#include "platform/valuetypes.h"

#include <QtGlobal>

// The parts of an autoresizing mask and how the springs-and-struts picker shows them.
namespace PZAutoresizing {

// The platform's mask bits.
enum Bit : quint64 {
    MinXMargin = 1,
    WidthSizable = 2,
    MaxXMargin = 4,
    MinYMargin = 8,
    HeightSizable = 16,
    MaxYMargin = 32,
};

// The six parts of the picker, in the order in which the editor reads and sets them.
enum class Part { MarginLeft, MarginRight, MarginBottom, MarginTop, Width, Height };
inline constexpr Part AllParts[] = { Part::MarginLeft, Part::MarginRight, Part::MarginBottom,
    Part::MarginTop, Part::Width, Part::Height };

// The bit of a part. The picker's bottom and top are those the user sees: in a flipped
// superview (y growing downward) the top margin is the min-Y margin.
quint64 bitForPart(Part part, bool flipped);

// Six flags, true for a set bit (a flexible margin or size), in the order of AllParts.
struct Flags
{
    bool marginLeft = false;
    bool marginRight = false;
    bool marginBottom = false;
    bool marginTop = false;
    bool width = false;
    bool height = false;
};

// The mask of an unflipped view showing these flags.
quint64 maskForFlags(const Flags &flags);

// The example: a superview of 55 x 33 holding a subview that shows the flags with fixed parts
// of fixed length, flexible ones of fixed, larger length. Origin at the bottom left.
inline constexpr platform::Size ExampleSuperviewSize { 55, 33 };
platform::Rect exampleSubviewFrame(const Flags &flags);

// The frame a subview with the mask takes when its unflipped superview grows from oldSize to
// newSize: the change of each axis is shared among that axis's flexible parts in proportion to
// their lengths (equally when all are zero), and taken by nothing when none is flexible.
platform::Rect autoresizedFrame(quint64 mask, const platform::Rect &frame,
    const platform::Size &oldSize, const platform::Size &newSize);

} // namespace PZAutoresizing
