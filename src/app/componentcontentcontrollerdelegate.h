#pragma once

class PZComponentContentController;
class PZInterfaceTreeNode;

// What the content view tells the main window controller: a node chosen in the path bar (the
// interface's selection is already set) and the user's switch of selection mode. Not owned.
class PZComponentContentControllerDelegate
{
public:
    virtual ~PZComponentContentControllerDelegate() = default;
    virtual void componentContentControllerDidSelectTreeNode(
        PZComponentContentController *controller, PZInterfaceTreeNode *treeNode)
        = 0;
    virtual void componentContentControllerDidChangeSelectionMode(
        PZComponentContentController *controller, bool selectionMode)
        = 0;
};
