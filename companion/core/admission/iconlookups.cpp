#include "companion/core/admission/iconlookups.h"

#include <QCache>
#include <QStringList>

namespace companion {

namespace {

// Names remembered as missing: each up to a resource name's length (2 KiB), so at most about
// half a megabyte.
constexpr qsizetype maxRemembered = 256;

// The themes the names were looked up in: a change of them may make a missing name found.
QString themesNow()
{
    return QStringList { QIcon::themeName(), QIcon::fallbackThemeName(),
        QIcon::themeSearchPaths().join(u'\n'), QIcon::fallbackSearchPaths().join(u'\n') }
        .join(u'\0');
}

// The names found missing, remembered on the GUI thread, and the themes they were looked up in.
struct MissingNames
{
    QString themes;
    QCache<QString, QIcon> icons { maxRemembered };
};

MissingNames &missingNames()
{
    static MissingNames names;
    const QString themes = themesNow();
    if (names.themes != themes) {
        names.icons.clear();
        names.themes = themes;
    }
    return names;
}

} // namespace

IconLookups::IconLookups(platform::RateBudget::Clock clock)
    : m_missing(maxPerSecond, maxAtOnce, std::move(clock))
{ }

bool IconLookups::looksUp(const QString &name)
{
    QIcon remembered;
    return !name.isEmpty() && !themeicons::rememberedMissing(name, &remembered);
}

bool IconLookups::admit()
{
    return m_missing.fits(1);
}

void IconLookups::lookedUp(const QString &name)
{
    QIcon remembered;
    if (themeicons::rememberedMissing(name, &remembered))
        m_missing.charge(1);
}

namespace themeicons {

bool rememberedMissing(const QString &name, QIcon *icon)
{
    const QIcon *remembered = missingNames().icons.object(name);
    if (!remembered)
        return false;
    *icon = *remembered;
    return true;
}

void rememberMissing(const QString &name, const QIcon &icon)
{
    missingNames().icons.insert(name, new QIcon(icon));
}

} // namespace themeicons

} // namespace companion
