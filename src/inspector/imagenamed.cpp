/*
 * Turns a name into an icon. The name is checked first; one beginning with ":/" is then looked up
 * solely as that resource, while a plain name goes through the folders in order, where the first
 * existing file wins, and last to the icon theme.
 */
#include "inspector/imagenamed.h"

#include <QDir>
#include <QFileInfo>

// Q_INIT_RESOURCE has to be used outside a namespace, so this stands apart from the helpers below.
static void initInspectorImages()
{
    Q_INIT_RESOURCE(inspectorimages);
}

namespace {

constexpr QLatin1StringView ImageSuffixes[]
    = { QLatin1StringView(".svg"), QLatin1StringView(".png") };

QString imageFileIn(const QString &folder, QStringView name)
{
    for (const QLatin1StringView suffix : ImageSuffixes) {
        const QString path = QDir(folder).filePath(name.toString() + suffix);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace

bool isAcceptableImageName(QStringView name)
{
    if (name.isEmpty())
        return false;
    if (name.startsWith(u":/"))
        return !name.contains(u"/../") && !name.endsWith(u"/..");
    return !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.')
        && !name.startsWith(u'~') && !name.startsWith(u':') && !name.contains(QChar(0));
}

QIcon imageNamed(QStringView name, const QString &folder)
{
    // The local static runs the registration once, at the first call and before a resource path is
    // tested.
    static const bool initialised = (initInspectorImages(), true);
    Q_UNUSED(initialised);
    if (!isAcceptableImageName(name))
        return {};
    if (name.startsWith(u":/")) {
        const QString resource = name.toString();
        return QFileInfo(resource).isFile() ? QIcon(resource) : QIcon();
    }
    const QString places[] = { folder, PZKitImageFolder, PZApplicationImageFolder };
    for (const QString &place : places) {
        if (place.isEmpty())
            continue;
        const QString path = imageFileIn(place, name);
        if (!path.isEmpty())
            return QIcon(path);
    }
    const QString themeName = name.toString();
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return {};
}
