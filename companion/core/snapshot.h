#pragma once

#include "companion/core/componentref.h"

#include <QByteArray>

// Snapshots of components as PNG data, grabbed on the GUI thread from the live widgets.
namespace companion::snapshot {

// The PNG data of what the component shows, or empty data when it shows nothing that can
// be grabbed (the application, an action outside an open menu, a gone object). With a
// scale, it receives the image's pixels per logical unit of the component: the screen's
// device-pixel ratio, or less for a component drawn scaled down.
QByteArray png(const ComponentRef &ref, double *scale = nullptr);

} // namespace companion::snapshot
