#pragma once

#include "uikit/weakdelegate.h"

#include <optional>

class PZTabBar;
class PZTabBarItem;

// Consulted when the user presses a tab. Every operation is optional: an unanswered
// shouldSelect (nullopt, the default) lets the selection happen. Held weakly by the bar.
class PZTabBarDelegate : public PZWeaklyHeld
{
public:
    virtual std::optional<bool> tabBarShouldSelectItem(PZTabBar *, PZTabBarItem *)
    {
        return std::nullopt;
    }
    virtual void tabBarWillSelectItem(PZTabBar *, PZTabBarItem *) { }
    virtual void tabBarDidSelectItem(PZTabBar *, PZTabBarItem *) { }
};
