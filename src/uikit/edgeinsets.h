#pragma once

#include <QMarginsF>

// Distances from a view's edges, in the kit's order: top, left, bottom, right.
struct PZEdgeInsets
{
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;

    QMarginsF margins() const { return QMarginsF(left, top, right, bottom); }
    bool operator==(const PZEdgeInsets &) const = default;
};
