#pragma once

#include "connection/interfacetreenode.h"

class PZComponentOutlineController;
class PZInterfaceServer;

// What the outline tells the main window controller: the user's (or its own automatic) choice
// of target, and the tree nodes the user selected. Not owned by the outline.
class PZComponentOutlineControllerDelegate
{
public:
    virtual ~PZComponentOutlineControllerDelegate() = default;
    virtual void componentOutlineControllerDidSelectServer(
        PZComponentOutlineController *controller, PZInterfaceServer *server)
        = 0;
    virtual void componentOutlineControllerDidSelectTreeNodes(
        PZComponentOutlineController *controller, const PZInterfaceTreeNodeList &treeNodes)
        = 0;
};
