#pragma once

#include "connection/interfacetreenode.h"

// The selected nodes as they stay in a new tree, in their order and each once: a node still in
// the tree stays, one that left gives way to the first node, in display order, of its component
// elsewhere in the tree (it moved to another parent), or leaves the selection. It costs the
// selection and the lists it looks into once each, so that a selection of every node of a large
// tree that changes its shape is kept within a turn of the event loop.
PZInterfaceTreeNodeList PZSelectionInTree(
    const PZInterfaceTreeNodeList &selected, const PZInterfaceTreeNodeList &roots);
