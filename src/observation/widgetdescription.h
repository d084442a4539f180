#pragma once

#include <QString>

class QWidget;

// A diagnostic description of a widget tree, one line per widget, each child indented two
// spaces deeper than its parent: class name, object name in quotes (when set), geometry in
// the parent's coordinates as "(x, y, width x height)", and "hidden" for widgets that are not
// visible. Ends with a newline; a null widget gives the empty text.
QString PZWidgetTreeDescription(const QWidget *root);
