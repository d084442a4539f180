#pragma once

// What a view tells its controller: install and uninstall, and its layout passes.
class PZControllerViewDelegate
{
public:
    virtual ~PZControllerViewDelegate() = default;
    virtual void viewDidInstall() = 0;
    virtual void viewWillUninstall() = 0;
    virtual void updateConstraints() = 0;
    virtual void layoutSubviews() = 0;
};
