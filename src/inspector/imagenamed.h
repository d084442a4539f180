#pragma once

#include <QIcon>
#include <QString>
#include <QStringView>

// The resource folders the lookup searches: the kit's own images and the application's.
inline constexpr QLatin1StringView PZKitImageFolder(":/inspector/images");
inline constexpr QLatin1StringView PZApplicationImageFolder(":/images");

// The one lookup of images by name for the inspector's descriptions, editors and layout tables.
// A name is a plain image name, found (as .svg, then .png) in the folder given, then among the
// kit's own images and the application's (Qt resources under ":/inspector/images" and
// ":/images"), then in the desktop's icon theme; or a compiled-in resource path (":/…"). Names
// come from descriptions, which are outside input: a name never reaches a file on disk other than
// through the folder given, so a name with a folder part ("../x", "/tmp/x", "~x") is refused.
// A null icon when there is no such image or the name is refused.
QIcon imageNamed(QStringView name, const QString &folder = QString());

// Whether the text is acceptable as an image name at all (see imageNamed).
bool isAcceptableImageName(QStringView name);
