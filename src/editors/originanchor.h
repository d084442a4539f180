#pragma once

#include "platform/valuetypes.h"

// The nine reference points of a rectangle, numbered row by row from the top as the user sees
// them: row = anchor / 3, column = anchor % 3.
enum PZOriginAnchor : quint64 {
    PZOriginAnchorTopLeft = 0,
    PZOriginAnchorTopCenter = 1,
    PZOriginAnchorTopRight = 2,
    PZOriginAnchorMiddleLeft = 3,
    PZOriginAnchorMiddleCenter = 4,
    PZOriginAnchorMiddleRight = 5,
    PZOriginAnchorBottomLeft = 6,
    PZOriginAnchorBottomCenter = 7,
    PZOriginAnchorBottomRight = 8,
};

// The rectangle functions work in the rectangle's own coordinates, where row 0 is the minimum
// y. In a flipped system that is the top as seen; in an unflipped one the caller swaps the rows
// first (PZAnchorSeenInUnflippedSystem). Anchors above 8 behave as the top-left one.

// The anchor's point of the rectangle: the origin's coordinate for column or row 0, the middle
// or the maximum of the standardized rectangle for 1 and 2.
platform::Point PZAnchorPointInRect(quint64 anchor, const platform::Rect &rect);
// The rectangle moved so that its anchor point has the given x (y); size kept.
platform::Rect PZRectMovingAnchorX(quint64 anchor, double x, const platform::Rect &rect);
platform::Rect PZRectMovingAnchorY(quint64 anchor, double y, const platform::Rect &rect);
// The rectangle with the given width (height), its anchor column (row) kept in place.
platform::Rect PZRectSettingWidth(quint64 anchor, double width, const platform::Rect &rect);
platform::Rect PZRectSettingHeight(quint64 anchor, double height, const platform::Rect &rect);

// The anchor as seen on screen turned into the geometry of an unflipped rectangle: the top and
// bottom rows swapped. Fails the assertion "Unsupported case" above 8.
quint64 PZAnchorSeenInUnflippedSystem(quint64 anchor);

// The picture of an anchor: the nine cells of a 3 x 3 grid, the chosen one marked. Null above
// 8. Drawn in code, 71 x 71 points, shared by all pickers.
QString PZOriginAnchorImageName(quint64 anchor);
