#pragma once

#include <QString>

namespace platform {

// Whether the font database has the family, in any case.
bool isInstalledFamily(const QString &family);

// The family that draws fonts of a family name. Fontconfig's aliases ("Sans Serif", Qt's
// default family here, "Monospace") are families of the font database with made-up faces of
// their own (Normal, Italic, Oblique), while a real family draws them and holds the faces that
// can be chosen; a real family, or a name this machine lacks, is itself.
QString drawingFamily(const QString &family);

} // namespace platform
