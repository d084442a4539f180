#pragma once

#include <QString>
#include <QStringList>

// Where the host's icon loader may find the pictures of a theme icon, so that a name a peer
// gives can be checked before the host decodes anything for it.
namespace companion::themeicons {

// Every file the icon loader may load for the icon of this name: its theme's, the themes it
// inherits (and the fallback theme and "hicolor"), under each shorter name that the loader
// tries when the name is missing (the name without its last "-…" part), and the unthemed
// fallback folders. A superset of what the loader picks, found without decoding anything.
QStringList candidateFiles(const QString &name);

} // namespace companion::themeicons
