#pragma once

#include <QtGlobal>

class QWidget;

// Where a widget's first text baseline lies, as a distance from its bottom edge when it has the
// given height. Widgets that publish a "baselineOffsetFromBottom" property (the growing text
// controls) answer it for their preferred height, their text at the top; for others the text is
// taken as vertically centred in the widget's font (labels as aligned).
namespace textbaseline {

qreal offsetFromBottom(const QWidget *widget, qreal height);
// The property's notify signal, or an invalid index when the widget publishes none.
int notifySignalIndex(const QWidget *widget);

} // namespace textbaseline
