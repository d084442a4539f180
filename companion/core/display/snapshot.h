#pragma once

#include "companion/core/mapping/componentref.h"

#include <QByteArray>
#include <QImage>

// Snapshots of components, grabbed on the GUI thread from the live widgets, and their PNG data,
// encoded on any thread: encoding a large picture takes longer than drawing it.
namespace companion::snapshot {

// What the component shows, or the null image when it shows nothing that can be grabbed (the
// application, an action outside an open menu, a gone object). Its device-pixel ratio is its
// pixels per logical unit of the component: the screen's, or less for a component drawn
// scaled down.
QImage image(const ComponentRef &ref);

// The image's PNG data; empty for the null image.
QByteArray png(const QImage &image);

} // namespace companion::snapshot
