#pragma once

#include <QtGlobal>

class QWidget;

// The kit's one answer to where a widget's first text baseline lies, as a distance from its
// bottom edge when it has the given height. Every layout that aligns baselines asks it:
// - a widget that publishes a "baselineOffsetFromBottom" property (the growing text controls)
//   answers it for its preferred height with its text at the top, so a taller frame adds its
//   extra height below the text;
// - a stack view answers its first subview's baseline, which stays where it is when the stack
//   is given more height below;
// - a label stands its text as it is aligned, inside its contents margins;
// - any other widget is taken to centre one line of its font vertically inside its contents
//   margins, as the platform's controls do.
namespace textbaseline {

qreal offsetFromBottom(const QWidget *widget, qreal height);
// The baseline's distance from the widget's top edge at the given height.
qreal fromTop(const QWidget *widget, qreal height);
// The property's notify signal, or an invalid index when the widget publishes none.
int notifySignalIndex(const QWidget *widget);

} // namespace textbaseline
