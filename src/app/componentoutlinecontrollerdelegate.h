#pragma once

#include "connection/interfacetreenode.h"

class PZComponentOutlineController;
class PZInterfaceServer;

// What the outline tells the main window controller: its own automatic choice of target, the
// user's choice in the target list, and the tree nodes the user selected. Not owned by the
// outline.
class PZComponentOutlineControllerDelegate
{
public:
    virtual ~PZComponentOutlineControllerDelegate() = default;
    // The outline chose the target itself: the one chosen is no longer listed.
    virtual void componentOutlineControllerDidSelectServer(
        PZComponentOutlineController *controller, PZInterfaceServer *server)
        = 0;
    // The user chose the target in the target list.
    virtual void componentOutlineControllerDidChooseServer(
        PZComponentOutlineController *controller, PZInterfaceServer *server)
        = 0;
    virtual void componentOutlineControllerDidSelectTreeNodes(
        PZComponentOutlineController *controller, const PZInterfaceTreeNodeList &treeNodes)
        = 0;
};
