#pragma once

#include "companion/core/componentref.h"

#include <QByteArray>

// Snapshots of components as PNG data, grabbed on the GUI thread from the live widgets.
namespace companion::snapshot {

// The PNG data of what the component shows, or empty data when it shows nothing that can
// be grabbed (the application, an action outside an open menu, a gone object).
QByteArray png(const ComponentRef &ref);

} // namespace companion::snapshot
