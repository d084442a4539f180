#pragma once

#include <optional>

class PZTabBar;
class PZTabBarItem;

// Consulted when the user presses a tab. Every operation is optional: an unanswered
// shouldSelect (nullopt, the default) lets the selection happen.
class PZTabBarDelegate
{
public:
    virtual ~PZTabBarDelegate() = default;
    virtual std::optional<bool> tabBarShouldSelectItem(PZTabBar *, PZTabBarItem *)
    {
        return std::nullopt;
    }
    virtual void tabBarWillSelectItem(PZTabBar *, PZTabBarItem *) { }
    virtual void tabBarDidSelectItem(PZTabBar *, PZTabBarItem *) { }
};
