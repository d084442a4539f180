#pragma once

#include <QString>

class PZInspector;
class QObject;

// Keeps the rectangle editors of a view inspector from fighting a layout: while any selected
// view is placed by a layout manager (its component's "layoutManaged" key), the editors still
// show its frame but are disabled, with a tool tip that says why, since the layout would undo
// an edit at its next pass. Follows the selection and the components' key until the inspector
// goes.
void PZDisableFrameEditorsOfLayoutManagedViews(PZInspector &inspector, QObject *owner);

// The tool tip of a disabled rectangle editor.
QString PZLayoutManagedFrameToolTip();
