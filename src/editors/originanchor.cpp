/*
 * Does the arithmetic for placing and resizing a rectangle about one of nine anchor points. An
 * anchor number splits into a column for the x axis and a row for the y axis, and the same two
 * helpers serve both axes: coordinateAt finds the point, originShift tells how far the origin must
 * move on a resize. The rectangle functions return changed copies and leave their argument alone.
 */
#include "editors/originanchor.h"

#include "platform/assertion.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

int columnOf(quint64 anchor)
{
    return anchor > PZOriginAnchorBottomRight ? 0 : int(anchor % 3);
}

int rowOf(quint64 anchor)
{
    return anchor > PZOriginAnchorBottomRight ? 0 : int(anchor / 3);
}

// The coordinate of one axis for index 0 (the origin as it is), 1 (middle) or 2 (maximum), the
// last two of the standardized extent. Infinities of opposite signs put an edge nowhere (NaN):
// the origin, as the target gave it, reads in its place.
double coordinateAt(int index, double origin, double length)
{
    // A negative length runs back from the origin: origin 10 and length -4 give low 6 and extent
    // 4, so the middle is 8 and the maximum 10, while index 0 still gives the origin, 10.
    const double low = std::min(origin, origin + length);
    const double extent = std::abs(length);
    double coordinate = origin;
    if (index == 1)
        coordinate = low + extent / 2;
    else if (index == 2)
        coordinate = low + extent;
    return std::isnan(coordinate) && !std::isnan(origin) && !std::isnan(length) ? origin
                                                                                : coordinate;
}

// How far the origin moves when the length grows by delta about that index.
double originShift(int index, double delta)
{
    // Growing a width from 100 to 120 gives delta 20: the origin moves by -10 about the middle, by
    // -20 about the maximum and not at all about index 0.
    switch (index) {
    case 1:
        return -delta / 2;
    case 2:
        return -delta;
    default:
        return 0;
    }
}

} // namespace

platform::Point PZAnchorPointInRect(quint64 anchor, const platform::Rect &rect)
{
    return { coordinateAt(columnOf(anchor), rect.origin.x, rect.size.width),
        coordinateAt(rowOf(anchor), rect.origin.y, rect.size.height) };
}

platform::Rect PZRectMovingAnchorX(quint64 anchor, double x, const platform::Rect &rect)
{
    platform::Rect moved = rect;
    // Moves the origin by the distance the anchor has to travel: with x 10 and width 100 the
    // centre is at 60, so asking for 70 puts the origin at 20.
    moved.origin.x += x - PZAnchorPointInRect(anchor, rect).x;
    return moved;
}

platform::Rect PZRectMovingAnchorY(quint64 anchor, double y, const platform::Rect &rect)
{
    platform::Rect moved = rect;
    moved.origin.y += y - PZAnchorPointInRect(anchor, rect).y;
    return moved;
}

platform::Rect PZRectSettingWidth(quint64 anchor, double width, const platform::Rect &rect)
{
    platform::Rect resized = rect;
    resized.origin.x += originShift(columnOf(anchor), width - rect.size.width);
    resized.size.width = width;
    return resized;
}

platform::Rect PZRectSettingHeight(quint64 anchor, double height, const platform::Rect &rect)
{
    platform::Rect resized = rect;
    resized.origin.y += originShift(rowOf(anchor), height - rect.size.height);
    resized.size.height = height;
    return resized;
}

quint64 PZAnchorSeenInUnflippedSystem(quint64 anchor)
{
    PZAssert(anchor <= PZOriginAnchorBottomRight, QStringLiteral("Unsupported case"));
    // Row 0 becomes 2, row 1 stays and the column is kept: anchor 1 gives 2 * 3 + 1 = 7. Above 8
    // the unsigned subtraction would wrap, hence the assertion.
    return (2 - anchor / 3) * 3 + anchor % 3;
}

QString PZOriginAnchorImageName(quint64 anchor)
{
    // The order must match the enum, as the anchor is the index.
    static const QStringList names = { QStringLiteral("PZOriginTopLeft"),
        QStringLiteral("PZOriginTopCenter"), QStringLiteral("PZOriginTopRight"),
        QStringLiteral("PZOriginMiddleLeft"), QStringLiteral("PZOriginMiddleCenter"),
        QStringLiteral("PZOriginMiddleRight"), QStringLiteral("PZOriginBottomLeft"),
        QStringLiteral("PZOriginBottomCenter"), QStringLiteral("PZOriginBottomRight") };
    return anchor < quint64(names.size()) ? names.at(qsizetype(anchor)) : QString();
}
