#include "companion/core/values/themeiconfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QSet>
#include <QSettings>

namespace companion::themeicons {

namespace {

// Themes inherit from each other through their index files; a cycle or a long chain of them
// is cut here.
constexpr int maxThemes = 32;

bool loaderReadsSvg()
{
    static const bool supported = QImageReader::supportedImageFormats().contains("svg");
    return supported;
}

// A theme as the icon loader reads it: its folders in every search path, the subfolders and
// the parents its first index file lists.
struct Theme
{
    QStringList contentFolders;
    QStringList subfolders;
    QStringList parents;
};

Theme readTheme(const QString &name)
{
    Theme theme;
    QString index;
    for (const QString &searchPath : QIcon::themeSearchPaths()) {
        const QString folder = searchPath + u'/' + name;
        if (!QFileInfo(folder).isDir())
            continue;
        theme.contentFolders.append(folder);
        if (index.isEmpty() && QFileInfo(folder + QStringLiteral("/index.theme")).isFile())
            index = folder + QStringLiteral("/index.theme");
    }
    if (!index.isEmpty()) {
        const QSettings settings(index, QSettings::IniFormat);
        theme.subfolders = settings.value(QStringLiteral("Icon Theme/Directories")).toStringList()
            + settings.value(QStringLiteral("Icon Theme/ScaledDirectories")).toStringList();
        theme.parents = settings.value(QStringLiteral("Icon Theme/Inherits")).toStringList();
    }
    theme.parents.append(QIcon::fallbackThemeName());
    theme.parents.append(QStringLiteral("hicolor"));
    return theme;
}

// The name, then the name without its last "-…" part, and so on.
QStringList nameFallbacks(const QString &name)
{
    QStringList names { name };
    for (qsizetype dash = name.lastIndexOf(u'-'); dash > 0; dash = name.lastIndexOf(u'-', dash - 1))
        names.append(name.left(dash));
    return names;
}

// The file the loader takes in one folder: a PNG before an SVG.
void addThemedFile(const QString &folder, const QString &name, QStringList *files)
{
    const QString png = folder + u'/' + name + QStringLiteral(".png");
    if (QFileInfo::exists(png)) {
        files->append(png);
        return;
    }
    const QString svg = folder + u'/' + name + QStringLiteral(".svg");
    if (loaderReadsSvg() && QFileInfo::exists(svg))
        files->append(svg);
}

void addThemeFiles(const Theme &theme, const QStringList &names, QStringList *files)
{
    for (const QString &content : theme.contentFolders) {
        for (const QString &subfolder : theme.subfolders) {
            const QString folder = content + u'/' + subfolder;
            for (const QString &name : names)
                addThemedFile(folder, name, files);
        }
    }
}

// Icons outside any theme: the first of PNG, XPM and SVG in each fallback folder.
void addUnthemedFiles(const QString &name, QStringList *files)
{
    QStringList suffixes { QStringLiteral(".png"), QStringLiteral(".xpm") };
    if (loaderReadsSvg())
        suffixes.append(QStringLiteral(".svg"));
    for (const QString &folder : QIcon::fallbackSearchPaths()) {
        for (const QString &suffix : std::as_const(suffixes)) {
            const QString file = folder + u'/' + name + suffix;
            if (QFileInfo::exists(file)) {
                files->append(file);
                break;
            }
        }
    }
}

} // namespace

QStringList candidateFiles(const QString &name)
{
    QStringList files;
    const QStringList names = nameFallbacks(name);
    QStringList pending { QIcon::themeName(), QIcon::fallbackThemeName() };
    QSet<QString> visited;
    while (!pending.isEmpty() && visited.size() < maxThemes) {
        const QString themeName = pending.takeFirst().trimmed();
        if (themeName.isEmpty() || visited.contains(themeName))
            continue;
        visited.insert(themeName);
        const Theme theme = readTheme(themeName);
        addThemeFiles(theme, names, &files);
        pending.append(theme.parents);
    }
    addUnthemedFiles(name, &files);
    return files;
}

} // namespace companion::themeicons
