#pragma once

class QWidget;

// Undo and Redo pressed in an editor's field while the field has no edit of its own to take
// back (nothing typed since its value was written) go to the window's Undo and Redo commands:
// a field would otherwise take the shortcut and do nothing. One mechanism for every kind of
// field: a line edit, a text view, the line edit of a spin box (a date picker) or of an
// editable combo box, and a field with no undo of its own (a token field). The filter is a
// child of the field.
namespace PZFieldUndoHandoff {

void install(QWidget *field);

} // namespace PZFieldUndoHandoff
