#pragma once

#include "companion/core/mapping/componentref.h"

class QScrollArea;
class QWidget;

// Whether something of the host application, rather than the component's own frame, decides
// where a widget sits: a frame written to such a widget holds only until the next relayout.
namespace companion::placement {

// A widget (in the role of itself) that a layout of its parent holds, nested layouts
// included, or a pane of a splitter, or the content of a scroll area that resizes it.
// Windows and the components that are no widget of their own are never placed.
bool isPlacedByLayout(const ComponentRef &ref);

// The scroll area whose content the widget is (its parent is the area's viewport), or none. The
// area places its content where its scroll bars say, undoing any other place.
QScrollArea *scrollAreaShowing(const QWidget *widget);

} // namespace companion::placement
