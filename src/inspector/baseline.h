#pragma once

class QWidget;

// Text baselines of views, from their font metrics: a view that announces
// "baselineOffsetFromBottom" (growing text views, stacks) is asked; any other one is taken to
// centre one line of its font vertically, as the platform's controls do.
namespace baseline {

// The baseline's distance from the view's top edge, for the view at that height.
double fromTop(const QWidget *view, double height);
double fromTop(const QWidget *view);

} // namespace baseline
