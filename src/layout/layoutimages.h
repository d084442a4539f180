#pragma once

#include <QIcon>
#include <QString>

// The images the layout tables name (pane tabs, segment options): small SVGs of the program's
// own among the application's images (:/images), found by name through the one image lookup
// (imageNamed). The resource is loaded the first time the layout is built.
void PZRegisterLayoutImages();

// The name of the layout image that the icon shows; empty when it shows none of them. For
// the layout dump, which reads images back from the nodes.
QString PZLayoutImageName(const QIcon &icon);
