#pragma once

#include "platform/ratebudget.h"

#include <QIcon>
#include <QString>

// The theme-icon look-ups peers make the host do. A name the themes lack costs the host's GUI
// thread tens of milliseconds (its icon loader searches every folder of its themes, again for
// each shorter name), so peers naming missing icons are held to a few such look-ups a second,
// after a burst as long as a person's scroll through a list of names. A name the themes have
// costs little and is not counted; a name already found missing is remembered and costs
// nothing. One per process, with the peers' work (peerwork.h): every link draws on it.
namespace companion {

class IconLookups
{
public:
    // Look-ups of names the themes lack the peers may cause: this many a second once they have
    // caused the first burst of them.
    static constexpr int maxPerSecond = 5;
    static constexpr int maxAtOnce = 20;

    explicit IconLookups(platform::RateBudget::Clock clock = {});

    // Whether setting this name may look it up (no name, and a name remembered as missing,
    // do not).
    static bool looksUp(const QString &name);
    // Whether a name that looksUp() may be looked up for a peer now.
    bool admit();
    // After the name was looked up: counted when the themes lacked it.
    void lookedUp(const QString &name);

private:
    platform::RateBudget m_missing;
};

namespace themeicons {

// The icon of a name the themes (as they are now) were found to lack, as the host made it.
// The process remembers a bounded number of them, the latest used kept.
bool rememberedMissing(const QString &name, QIcon *icon);
void rememberMissing(const QString &name, const QIcon &icon);

} // namespace themeicons

} // namespace companion
