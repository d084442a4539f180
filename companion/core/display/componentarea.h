#pragma once

#include "companion/core/mapping/componentref.h"

#include <QRect>

class QWidget;

namespace companion {

// Where a component shows: the widget that draws it and the rectangle of it, in that widget's
// coordinates. No widget where it shows nowhere; an invalid rectangle where its widget no
// longer shows it (an action taken out of its menu or menu bar, a pop-up row gone).
struct ComponentArea
{
    QWidget *widget = nullptr;
    QRect rect;
};

// The area the highlight frames and the snapshot draws. An action shows in the menu or menu
// bar that holds it (a menu only while it is open), or as its tool bar's button; a pop-up's
// menu and its rows in its open list; a tab view item as its page while it shows; a column as
// its header section while the header shows; any other component as its widget.
ComponentArea areaOf(const ComponentRef &ref);

} // namespace companion
