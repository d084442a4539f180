#pragma once

#include <QStringList>

// The names of the images and sounds the host application can use, as answers to
// "get-image-resources" and "get-sound-resources".
namespace companion::resources {

// Images compiled into the application (":/…" paths) and the icon-theme names of the icons
// its actions and buttons show, sorted, each once.
QStringList imageNames();
// Sounds compiled into the application (":/…" paths); often none.
QStringList soundNames();

} // namespace companion::resources
