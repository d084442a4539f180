#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QString>

#include <deque>

// The theme-icon look-ups a peer makes the host do. A name the themes lack costs the host's GUI
// thread tens of milliseconds (its icon loader searches every folder of its themes, again for
// each shorter name), so a peer naming new icons is held to a few look-ups a second; a name
// already found missing is remembered and costs nothing. One per peer, owned by its session.
namespace companion {

class IconLookups
{
public:
    // Look-ups of names not remembered as missing one peer may cause in any second.
    static constexpr int maxPerSecond = 5;

    IconLookups();

    // Whether this name may be looked up for the peer now, counting it when it is a new
    // look-up: no name (no icon) and a name remembered as missing are always taken.
    bool admit(const QString &name);

private:
    QElapsedTimer m_clock;
    // When the peer's latest look-ups were admitted, oldest first.
    std::deque<qint64> m_admitted;
};

namespace themeicons {

// The icon of a name the themes (as they are now) were found to lack, as the host made it.
// The process remembers a bounded number of them, the latest used kept.
bool rememberedMissing(const QString &name, QIcon *icon);
void rememberMissing(const QString &name, const QIcon &icon);

} // namespace themeicons

} // namespace companion
